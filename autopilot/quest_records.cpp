/*
 * Asks the progress store's static predicates which quest items, tasks, spawn points and magic
 * kinds are set, and reports them as a list of names or as JSON. Each item kind is described by a
 * pair of functions, one testing ownership and one giving the name, which a shared loop walks.
 * Nothing is cached, so each call shows the store as it stands.
 */
#include "autopilot/quest_records.h"

#include <cstdint>
#include <string_view>

#include "autopilot/json_writer.h"
#include "game/core/controller.h"
#include "game/quests/quest_names.h"

namespace autopilot {
namespace {

using game::Controller;

// One bound serves every kind passed to Owned, magic included, so a kind that gains a fifth value
// needs this raised to be reported in full.
constexpr int32_t kTypes = 4;
constexpr int32_t kMostTasks = 16;
constexpr int32_t kMostSpawnPoints = 16;

// Both pointers must agree on Kind, so pairing a test with another kind's names does not compile.
// Names come out in the order of the enum values 0 to 3.
template <typename Kind>
std::vector<std::string_view> Owned(bool (*isOwned)(Kind), std::string_view (*name)(Kind)) {
  std::vector<std::string_view> names;
  for (int32_t i = 0; i < kTypes; ++i) {
    if (isOwned(static_cast<Kind>(i))) names.push_back(name(static_cast<Kind>(i)));
  }
  return names;
}

void List(JsonWriter& json, const char* key, const std::vector<std::string_view>& names) {
  json.Key(key).BeginArray();
  for (std::string_view n : names) json.String(std::string(n));
  json.EndArray();
}

void Numbers(JsonWriter& json, const char* key, int32_t most, bool (*isSet)(int32_t)) {
  json.Key(key).BeginArray();
  // Tasks and spawn points are numbered from 1 and the bound is inclusive: a most of 16 asks for 1
  // to 16, never 0.
  for (int32_t n = 1; n <= most; ++n) {
    if (isSet(n)) json.Int(n);
  }
  json.EndArray();
}

std::string_view MagicName(game::MagicType type) {
  static constexpr std::string_view kNames[] = {"Fireball", "Lightening", "IceBall",
                                                "Invincibility"};
  // The mask keeps the index inside the four names.
  return kNames[static_cast<int32_t>(type) & 3];
}

}  // namespace

std::vector<std::string> OwnedQuestItems() {
  std::vector<std::string> items;
  auto add = [&](const std::vector<std::string_view>& names, std::string_view kind) {
    for (std::string_view n : names) {
      // An empty kind adds the bare name, without a trailing space.
      items.push_back(kind.empty() ? std::string(n) : std::string(n) + " " + std::string(kind));
    }
  };
  add(Owned(&Controller::IsBookUnlocked, &game::BookName), "Book");
  add(Owned(&Controller::IsChestUnlocked, &game::ChestName), "Chest");
  add(Owned(&Controller::IsGemUnlocked, &game::GemName), "Gem");
  add(Owned(&Controller::IsOtherMagicItemUnlocked, &game::OtherMagicItemName), "");
  add(Owned(&Controller::IsKeyUnlocked, &game::KeyName), "Key");
  add(Owned(&Controller::IsPotionUnlocked, &game::PotionName), "Potion");
  return items;
}

void WriteQuests(JsonWriter& json) {
  json.BeginObject();
  List(json, "books", Owned(&Controller::IsBookUnlocked, &game::BookName));
  List(json, "chests", Owned(&Controller::IsChestUnlocked, &game::ChestName));
  List(json, "gems", Owned(&Controller::IsGemUnlocked, &game::GemName));
  List(json, "otherItems", Owned(&Controller::IsOtherMagicItemUnlocked, &game::OtherMagicItemName));
  List(json, "keys", Owned(&Controller::IsKeyUnlocked, &game::KeyName));
  List(json, "potions", Owned(&Controller::IsPotionUnlocked, &game::PotionName));
  Numbers(json, "tasks", kMostTasks, &Controller::IsTaskCompleted);
  Numbers(json, "bonfires", kMostSpawnPoints, &Controller::IsSpawnPointUnlocked);
  json.EndObject();
}

void WriteMagic(JsonWriter& json) {
  json.BeginObject();
  List(json, "crafted", Owned(&Controller::IsMagicCrafted, &MagicName));
  json.EndObject();
}

}  // namespace autopilot
