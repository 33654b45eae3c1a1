/*
 * Walks a rigidbody back and forth between two points. InitMovement sets the points and must come
 * first; then Update picks the moment to turn and FixedUpdate drives the body along its facing.
 * canMove gates both, and stopping and resuming flip it along with the body's constraints.
 */
#include "game/creatures/physical_idle_movement.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/physics/rigidbody.h"
#include "engine/time/time.h"

namespace game {

void PhysicalIdleMovement::Cache() {
  if (!myRigidbody) myRigidbody = GetComponent<engine::Rigidbody>();
  if (!myTransform) myTransform = &transform();
}

void PhysicalIdleMovement::InitMovement(int32_t newSpeed) {
  SetEnabled(true);
  Cache();
  if (auto* body = myRigidbody.Get()) {
    body->SetConstraints(engine::RigidbodyConstraints::kFreezeRotation);
  }
  const engine::Vector3 at = transform().position();
  const engine::Vector3 forward = transform().forward();
  // Starting at z 0 and facing along z with moveDistance 15, the points are 15 and -15. Since the
  // turn comes within 10 of a point, the walk itself spans about 5 to -5.
  targetPos1 = at + forward * moveDistance;
  targetPos2 = at - forward * moveDistance;
  targetPos = targetPos1;
  speed = newSpeed;
  canMove = true;
}

void PhysicalIdleMovement::StopMovement(bool resumable) {
  SetEnabled(false);
  canMove = false;
  canResume = resumable;
  if (auto* body = myRigidbody.Get()) {
    if (!body->isKinematic()) body->SetVelocity(engine::Vector3::zero);
    body->SetConstraints(engine::RigidbodyConstraints::kFreezeAll);
  }
}

void PhysicalIdleMovement::ResumeMovement() {
  SetEnabled(true);
  // After a stop that isn't resumable the component is enabled again, but canMove stays false and
  // it does nothing.
  if (!canResume) return;
  canMove = true;
  Cache();
  if (auto* body = myRigidbody.Get()) {
    body->SetConstraints(engine::RigidbodyConstraints::kFreezeRotation);
  }
}

void PhysicalIdleMovement::ChangeDirection() {
  transform().SetForward(-transform().forward());
  targetPos = targetPos == targetPos1 ? targetPos2 : targetPos1;
}

void PhysicalIdleMovement::Update() {
  if (!canMove) return;
  if (engine::Vector3::Distance(transform().position(), targetPos) <
      static_cast<float>(minCheckDistance)) {
    ChangeDirection();
  }
}

void PhysicalIdleMovement::FixedUpdate() {
  if (!canMove) return;
  auto* body = myRigidbody.Get();
  if (!body || body->isKinematic()) return;
  const float t = engine::Time::deltaTime();
  const engine::Vector3 f = transform().forward();
  const float s = static_cast<float>(speed);
  // A rise of 3 becomes -2, while a fall at -9 is kept.
  const float vy = std::min(body->velocity().y, kMaxVerticalSpeed);
  body->SetVelocity({f.x * s * t, vy, f.z * s * t});
}

}  // namespace game
