/*
 * Turns a creature's state into motion. FixedUpdate picks a direction in targetDir and steers the
 * body along it, while Update moves the model and leans the creature to the ground below.
 * CheckInFront switches between running and changing direction; in the latter state FixedUpdate
 * leaves the creature alone, so the obstacle turn isn't steered back toward the target. The idle
 * methods hand movement over to the PhysicalIdleMovement component, when there is one, and keep a
 * flying creature's model at the matching height.
 */
#include <algorithm>

#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/math/bounds.h"
#include "engine/math/quaternion.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/time/time.h"
#include "game/core/game_controller.h"
#include "game/core/scene_contract.h"
#include "game/creatures/enemy.h"
#include "game/creatures/physical_idle_movement.h"

namespace game {
namespace {

constexpr float kSlopeTurnRate = 10.f;
constexpr float kSlopeRayHalfHeights = 5.f;  // ray length in collider half-heights
constexpr float kSmallSlopeRayHalfHeights = 10.f;
constexpr float kLineHeightShare = 0.5f;  // of the collider's half-height
constexpr float kTurnRate = 2.f;          // per second, toward targetDir
constexpr float kForcedTurnRate = 10.f;
constexpr float kForcedTurnDone = 0.1f;
constexpr float kBrakeRate = 10.f;
constexpr float kFleeClimb = 0.02f;  // vertical share of the flee vector that triggers a veer
constexpr float kFleeVeer = 0.4f;    // sideways per unit forward
constexpr float kObstacleTurnRate = 1000.f;  // degrees per second

}  // namespace

// `t` is the share of the remaining angle to turn: 90 degrees apart with t 0.04 turns 3.6 degrees.
// A zero target keeps the heading, and a zero heading jumps straight to the target, since neither
// can be normalized.
engine::Vector3 SteerToward(engine::Vector3 forward, engine::Vector3 target, float t) {
  if (target.sqrMagnitude() < 1e-12f) return forward;
  if (forward.sqrMagnitude() < 1e-12f) return target.normalized();
  const engine::Vector3 from = forward.normalized();
  const engine::Vector3 to = target.normalized();
  // The limit catches directions within about 0.8 degrees of opposite.
  if (engine::Vector3::Dot(from, to) < -0.9999f) {
    // Exactly behind: there is no one plane to turn in, so turn about the up axis like any
    // animal would, rather than tipping over.
    const float clamped = std::clamp(t, 0.f, 1.f);
    return engine::Quaternion::AngleAxis(180.f * clamped, engine::Vector3::up) * from;
  }
  return engine::Vector3::Slerp(from, to, t);
}

// [SECTION] Movement

void Enemy::CalculateInitialDirection(const engine::Transform& target) {
  // An attacker starts along its own heading; any other creature starts the way the target is
  // facing, which leads a follower's prey away from it.
  targetDir = canAttack ? transform().forward() : target.forward();
}

bool Enemy::isPlayerOnLeft() const {
  auto* target = playerTransform.Get();
  if (!target) return false;
  return transform().InverseTransformPoint(target->position()).x < 0.f;
}

void Enemy::CalculateMoveDirection() {
  engine::Vector3 away;
  if (auto* target = playerTransform.Get()) {
    away = (transform().position() - target->position()).normalized();
  }
  // `away` has unit length, so 0.02 means the player is a little over one degree above or below.
  // Inside that band, or without a player, targetDir keeps its last value.
  if (away.y > kFleeClimb || away.y < -kFleeClimb) {
    // Positive x is the creature's right, so a player on the left makes it veer right, about 22
    // degrees off its heading. The result is relative to the current heading, so repeated steps
    // keep it curving.
    const float side = isPlayerOnLeft() ? kFleeVeer : -kFleeVeer;
    targetDir = transform().TransformDirection({side, 0.f, 1.f});
  }
}

void Enemy::TurnAndMove(float dt) {
  engine::Transform& t = transform();
  const engine::Vector3 f = SteerToward(t.forward(), targetDir, kTurnRate * dt);
  t.SetForward(f);
  auto* body = myRigidbody.Get();
  if (!body || body->isKinematic()) return;
  const float s = static_cast<float>(speed);
  // The speed is scaled by the step: 300 with a 0.02 s step gives 6 units per second. The vertical
  // velocity is kept so that falling goes on undisturbed.
  body->SetVelocity({f.x * s * dt, body->velocity().y, f.z * s * dt});
}

void Enemy::FixedUpdate() {
  const float dt = engine::Time::deltaTime();
  // Handled ahead of the isControllable check, so a forced turn also finishes on a creature that
  // is not controllable yet.
  if (state_ == Constants::kEnemeyChangingForcedDirection) {
    engine::Transform& t = transform();
    t.SetForward(SteerToward(t.forward(), targetForcedDir, dt * kForcedTurnRate));
    // Between unit vectors a distance of 0.1 is about 5.7 degrees. targetForcedDir must be close
    // to unit length, or the distance never gets this small and the turn doesn't end.
    if (engine::Vector3::Distance(t.forward(), targetForcedDir) < kForcedTurnDone) {
      state_ = Constants::kEnemyRunning;
      // The turn may have begun while dormant; a running creature needs its body and collider.
      if (auto* collider = OwnCollider()) collider->SetEnabled(true);
      if (auto* body = myRigidbody.Get()) {
        body->SetIsKinematic(false);
        RelaxBody();
      }
      ShowBar(true);
    }
    return;
  }
  if (!isControllable) return;
  // Running away keeps the targetDir it was given: neither the player's position nor shouldStop is
  // looked at.
  if (state_ == Constants::kEnemyRunAway) {
    TurnAndMove(dt);
    return;
  }
  if (state_ != Constants::kEnemyRunning) return;
  if (canAttack) {
    if (auto* target = playerTransform.Get()) {
      targetDir = (target->position() - transform().position()).normalized();
    }
    // Flattened so that a player higher or lower doesn't pitch the body. A player straight
    // overhead leaves a zero vector, for which SteerToward keeps the heading.
    targetDir.y = 0.f;
  } else {
    CalculateMoveDirection();
  }
  if (shouldStop) {
    if (auto* body = myRigidbody.Get(); body && !body->isKinematic()) {
      const engine::Vector3 v = body->velocity();
      // Only the sideways speed fades, by a fifth each step at 0.02 s; the vertical part is
      // blended with itself and stays.
      body->SetVelocity(engine::Vector3::Lerp(v, {0.f, v.y, 0.f}, dt * kBrakeRate));
    }
    auto* a = myAnimator.Get();
    const std::string_view pose = canAttack ? anim::kAttack : anim::kIdle;
    // This runs every step while stopped, so the pose is triggered just when it isn't already
    // playing.
    if (a && !a->GetCurrentStateInfo().IsName(pose)) Trigger(pose);
    return;
  }
  TurnAndMove(dt);
}

void Enemy::Update() {
  const float dt = engine::Time::deltaTime();
  const bool moving = state_ == Constants::kEnemyRunning ||
                      state_ == Constants::kEnemyChangingDirection ||
                      state_ == Constants::kEnemyAttacking || state_ == Constants::kEnemyRunAway;
  if (moving && isControllable) {
    MoveModelTowardTarget(dt);
    if (state_ != Constants::kEnemyAttacking) {
      auto* session = GameController::SharedController();
      if (session && session->CanInteract()) AdjustRotation();
    }
  } else if (state_ == Constants::kEnemyDead) {
    // A dead creature's model keeps moving toward its target even when the creature is no longer
    // controllable, but it gets no more leaning.
    MoveModelTowardTarget(dt);
  }
}

void Enemy::AdjustRotation() {
  auto* collider = OwnCollider();
  if (!collider) return;
  const engine::Bounds bounds = collider->bounds();
  // Measured from the collider's center: a half-height of 1 gives a ray of 5 units, or 10 for a
  // small creature.
  const float length =
      bounds.extents.y * (isSmall ? kSmallSlopeRayHalfHeights : kSlopeRayHalfHeights);
  for (const engine::RaycastHit& hit : engine::Physics::RaycastAll(
           bounds.center, engine::Vector3::down, length, engine::Physics::kAllLayers)) {
    // The ray starts inside the creature, so its own colliders are passed over; the first foreign
    // one decides and ends the loop.
    if (!hit.collider || hit.collider->gameObject().GetComponentInParent<Enemy>() == this) {
      continue;
    }
    engine::Transform& t = transform();
    if (IsGround(hit.collider->gameObject(), false)) {
      const engine::Quaternion current = t.rotation();
      // Turning the current up axis onto the surface normal tilts the body while disturbing its
      // heading as little as possible. Just a share of that tilt is applied per frame, a fifth at
      // 0.02 s.
      const engine::Quaternion leaning =
          engine::Quaternion::FromToRotation(t.up(), hit.normal) * current;
      t.SetRotation(
          engine::Quaternion::Lerp(current, leaning, engine::Time::deltaTime() * kSlopeTurnRate));
    } else {
      // On anything but ground the tilt is dropped at once and the yaw kept.
      t.SetLocalEulerAngles({0.f, t.localEulerAngles().y, 0.f});
    }
    return;
  }
}

engine::Vector3 Enemy::LineCastStart() const {
  auto* collider = OwnCollider();
  if (!collider) return transform().position();
  const engine::Bounds bounds = collider->bounds();
  const float half = bounds.extents.y;
  // With the center at height 2 and a half-height of 1, a normal creature looks from 1.5, and a
  // small one with a multiplier of 1 from 2.5.
  const float offset = isSmall
                           ? kLineHeightShare * half * static_cast<float>(smallColliderMultiplier)
                           : -kLineHeightShare * half;
  return {bounds.center.x, bounds.center.y + offset, bounds.center.z};
}

void Enemy::CheckInFront() {
  auto* end = lineCastEnd.Get();
  if (!end) return;
  engine::RaycastHit hit;
  if (!engine::Physics::Linecast(LineCastStart(), end->position(), hit,
                                 engine::Physics::kAllLayers)) {
    // A clear line is what ends an obstacle turn; other states are left as they are.
    if (state_ == Constants::kEnemyChangingDirection) state_ = Constants::kEnemyRunning;
    return;
  }
  if (!hit.collider) return;
  engine::GameObject& object = hit.collider->gameObject();
  Enemy* owner = object.GetComponentInParent<Enemy>();
  if (owner == this) return;
  // Hits on other objects neither start a turn nor end one in progress.
  if (object.CompareTag(tags::kPlayer) || owner || object.CompareTag(tags::kTerrain)) {
    state_ = Constants::kEnemyChangingDirection;
    // At 0.02 s per frame this is 20 degrees a call, so the creature spins on until its line is
    // clear. The world axis keeps a leaning creature from rolling as it turns.
    transform().Rotate(engine::Vector3::up, engine::Time::deltaTime() * kObstacleTurnRate,
                       engine::Space::kWorld);
  }
}

void Enemy::SetupIdleMovement() {
  auto* patrol = GetComponent<PhysicalIdleMovement>();
  if (!patrol) return;
  Trigger(anim::kRun);
  // When the model is the creature's own object, setting its local height would move the whole
  // creature, so only a separate model is raised.
  if (canFly && model && model.Get() != &gameObject()) {
    engine::Transform& m = model->transform();
    const engine::Vector3 p = m.localPosition();
    m.SetLocalPosition({p.x, flyingModelYPos, p.z});
  }
  patrol->InitMovement(speed);
}

// Undoes the height set by SetupIdleMovement, and passes `canResume` on to the patrol.
void Enemy::StopIdleMovement(bool canResume) {
  auto* patrol = GetComponent<PhysicalIdleMovement>();
  if (!patrol) return;
  if (canFly && model && model.Get() != &gameObject()) {
    engine::Transform& m = model->transform();
    const engine::Vector3 p = m.localPosition();
    m.SetLocalPosition({p.x, normalModelYPos, p.z});
  }
  PlayIdleAnimation();
  patrol->StopMovement(canResume);
}

void Enemy::ContinueIdleMovement() {
  auto* patrol = GetComponent<PhysicalIdleMovement>();
  if (!patrol) return;
  if (canFly && model && model.Get() != &gameObject()) {
    engine::Transform& m = model->transform();
    const engine::Vector3 p = m.localPosition();
    m.SetLocalPosition({p.x, flyingModelYPos, p.z});
  }
  Trigger(anim::kRun);
  // Picks the patrol up again instead of calling InitMovement, so no speed is passed here.
  patrol->ResumeMovement();
}

}  // namespace game
