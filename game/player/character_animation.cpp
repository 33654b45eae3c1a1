/*
 * Drives animator parameters from the controller's measured velocity and turns the controller's
 * collisions into pushes on rigid bodies. Start fills in the references that were left unset and
 * subscribes to the hits; Update does nothing until both an animator and a controller exist.
 */
#include "game/player/character_animation.h"

#include <algorithm>

#include "engine/anim/animator.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/rigidbody.h"
#include "game/player/animator_extensions.h"

namespace game {
namespace {

constexpr float kSteepestPushY = -0.3f;  // a move pointing further down than this pushes nothing

}  // namespace

void CharacterAnimation::Start() {
  if (!animatorRef) animatorRef = GetComponentInChildren<engine::Animator>();
  if (!characterRef) characterRef = GetComponent<engine::CharacterController>();
  if (auto* controller = characterRef.Get()) {
    // Registered with `this` as owner, because the callback uses this object.
    controller->onColliderHit.Add(
        [this](const engine::ControllerColliderHit& hit) { OnControllerColliderHit(hit); }, this);
  }
}

void CharacterAnimation::Update() {
  engine::Animator* animator = animatorRef.Get();
  const engine::CharacterController* controller = characterRef.Get();
  if (!animator || !controller) return;
  const engine::Vector3 v = controller->velocity();
  const float speed = engine::Vector3{v.x, 0.f, v.z}.magnitude();
  // Parameters are checked first, so an animator that has only one of the two still works.
  if (AnimatorExtensions::ContainsParam(animator, "Speed")) {
    animator->SetFloat("Speed", std::clamp(speed / maxMovementSpeed, 0.f, 1.f));
  }
  if (AnimatorExtensions::ContainsParam(animator, "Moving"))
    animator->SetBool("Moving", speed > 0.f);
}

void CharacterAnimation::OnControllerColliderHit(const engine::ControllerColliderHit& hit) {
  engine::Rigidbody* body = hit.rigidbody;
  if (!body || body->isKinematic()) return;
  if (hit.moveDirection.y < kSteepestPushY) return;
  // The velocity is replaced, not added to, so repeated hits do not build up speed. A move along
  // (0.6, 0, 0.8) gives (6, 0, 8) at the default power, and any vertical speed of the body is
  // lost.
  body->SetVelocity(engine::Vector3{hit.moveDirection.x, 0.f, hit.moveDirection.z} * pushPower);
}

}  // namespace game
