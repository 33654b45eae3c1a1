#pragma once

#include "engine/core/behaviour.h"

namespace game {

/// Turns the ragdoll of a model on and off: every collider on its object and below it, and
/// every rigid body there.
class RagdollSwitcher : public engine::Behaviour {
 public:
  /// On: colliders enabled and bodies simulated. Off: colliders disabled and bodies kinematic.
  void EnableRagdoll(bool enable);
};

}  // namespace game
