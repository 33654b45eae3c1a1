#pragma once

#include <string>
#include <vector>

namespace autopilot {

class JsonWriter;

/// The quest items the progress store records as owned, by name ("Orange Book", "Purple Gem",
/// "Gold Key"...), books first, then chests, gems, other magic items, keys and potions.
std::vector<std::string> OwnedQuestItems();

/// `quests`: the owned books, chests, gems, other items, keys and potions by type name, the
/// completed tasks and the unlocked spawn points (bonfires lit).
void WriteQuests(JsonWriter& json);
/// `magic`: the crafted magic kinds by name.
void WriteMagic(JsonWriter& json);

}  // namespace autopilot
