#pragma once

#include "engine/anim/animator_controller.h"

namespace world {

/// The big cat's animation states, parameters, transitions and events.
engine::AnimatorController BigCatAnimatorController();

/// Registers the "Player" template: the big cat of the single-player world.
void RegisterPlayerTemplate();

}  // namespace world
