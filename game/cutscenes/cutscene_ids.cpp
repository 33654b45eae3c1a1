/*
 * Finds a cutscene's name by using its id as an index, so the table must keep the enum's order; a
 * negative id becomes a huge unsigned index and yields "?".
 */
#include "game/cutscenes/cutscene_ids.h"

#include <array>

namespace game {

std::string_view CutsceneIdName(CutsceneIDs id) {
  static constexpr std::array<std::string_view, 21> kNames = {
      "Default", "CS1a", "CS2a", "CS3", "CS3b", "CS4a", "CS4b", "CS4c", "CS5",  "CS6a", "CS6b",
      "CS7a",    "CS7b", "CS8",  "CS9", "CS10", "CS11", "CS12", "CS13", "CS14", "CS15"};
  const auto index = static_cast<size_t>(id);
  return index < kNames.size() ? kNames[index] : "?";
}

}  // namespace game
