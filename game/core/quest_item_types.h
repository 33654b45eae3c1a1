#pragma once

#include <cstdint>

// Quest item kinds. Each value indexes the item's record in the progress store. Scoped, because
// several kinds share colour names.

namespace game {

enum class BookType : int32_t {
  kOrange = 0,
  kBlack = 1,
  kBlue = 2,
  kGreen = 3,
};

enum class ChestType : int32_t {
  kRed = 0,
  kBlue = 1,
  kWood = 2,
  kGreen = 3,
};

enum class GemType : int32_t {
  kRed = 0,
  kBlue = 1,
  kPink = 2,
  kGreen = 3,
};

/// Keys given by nymphs.
enum class KeyType : int32_t {
  kGold = 0,
  kSilver = 1,
  kBlue = 2,
  kGreen = 3,
};

/// Potions given by nymphs.
enum class PotionType : int32_t {
  kRed = 0,
  kBlack = 1,
  kBlue = 2,
  kGreen = 3,
};

enum class OtherMagicItemType : int32_t {
  kClawRed = 0,
  kSeedsPurple = 1,
  kCauldronBlue = 2,
  kFeatherGreen = 3,
};

}  // namespace game
