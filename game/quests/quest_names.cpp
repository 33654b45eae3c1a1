/*
 * Gives each quest item kind its display name from a table of four, indexed by the enum's numeric
 * value through one shared range check.
 */
#include "game/quests/quest_names.h"

#include <cstdint>

namespace game {
namespace {

// Taking the array by reference to exactly four names makes a table of another length fail to
// compile, which keeps the bound below true. The views point at string literals, so callers may
// keep them.
template <typename Kind>
std::string_view Pick(Kind type, const std::string_view (&names)[4]) {
  const auto i = static_cast<int32_t>(type);
  // A value of 3 gives the last name; 4 or -1 gives an empty view instead of reading outside the
  // table.
  return i >= 0 && i < 4 ? names[i] : std::string_view();
}

}  // namespace

std::string_view BookName(BookType type) {
  static constexpr std::string_view kNames[] = {"Orange", "Black", "Blue", "Green"};
  return Pick(type, kNames);
}

std::string_view ChestName(ChestType type) {
  static constexpr std::string_view kNames[] = {"Red", "Blue", "Wood", "Green"};
  return Pick(type, kNames);
}

std::string_view GemName(GemType type) {
  static constexpr std::string_view kNames[] = {"Red", "Blue", "Purple", "Green"};
  return Pick(type, kNames);
}

std::string_view KeyName(KeyType type) {
  static constexpr std::string_view kNames[] = {"Gold", "Silver", "Blue", "Green"};
  return Pick(type, kNames);
}

std::string_view PotionName(PotionType type) {
  static constexpr std::string_view kNames[] = {"Red", "Black", "Blue", "Green"};
  return Pick(type, kNames);
}

std::string_view OtherMagicItemName(OtherMagicItemType type) {
  static constexpr std::string_view kNames[] = {"Red Claw", "Purple Seeds", "Blue Cauldron",
                                                "Green Feather"};
  return Pick(type, kNames);
}

}  // namespace game
