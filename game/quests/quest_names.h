#pragma once

#include <string_view>

#include "game/core/quest_item_types.h"

namespace game {

// Names the collection messages use; a value outside the kind's four gives "".

std::string_view BookName(BookType type);
std::string_view ChestName(ChestType type);
/// The pink gem is announced "Purple".
std::string_view GemName(GemType type);
std::string_view KeyName(KeyType type);
std::string_view PotionName(PotionType type);
/// "Red Claw", "Purple Seeds", "Blue Cauldron", "Green Feather".
std::string_view OtherMagicItemName(OtherMagicItemType type);

}  // namespace game
