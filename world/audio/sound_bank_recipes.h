#pragma once

#include <vector>

#include "world/audio/instruments.h"
#include "world/audio/sound_bank.h"

namespace world {

/// One clip of the bank: its name and kind, and the instrument with the parameters that make it.
struct SoundBankRecipe {
  SoundBankEntry entry;
  instruments::Recipe recipe;
};

/// Every clip of the bank in the order they are made, one row each.
const std::vector<SoundBankRecipe>& SoundBankRecipes();

}  // namespace world
