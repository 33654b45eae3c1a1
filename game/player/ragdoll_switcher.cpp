/*
 * Sets the colliders and then the bodies from one flag, kinematic being its inverse, so that the
 * limbs collide exactly while they are simulated.
 */
#include "game/player/ragdoll_switcher.h"

#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"

namespace game {

void RagdollSwitcher::EnableRagdoll(bool enable) {
  const engine::GameObject& root = gameObject();
  for (engine::Collider* collider : root.GetComponentsInChildren<engine::Collider>(true)) {
    collider->SetEnabled(enable);
  }
  for (engine::Rigidbody* body : root.GetComponentsInChildren<engine::Rigidbody>(true)) {
    body->SetIsKinematic(!enable);
  }
}

}  // namespace game
