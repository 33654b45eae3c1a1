#pragma once

#include "game/core/scene_contract.h"

namespace world {

/// Names the game's layers in the engine's table and sets which of them never collide; safe to
/// call more than once.
void RegisterLayers();

}  // namespace world
