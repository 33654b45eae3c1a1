// VelPlayer: the state machine, locomotion and the per-frame and per-step work.
//
// Index of this file:
// [SECTION] State machine and locomotion
// [SECTION] Per frame and per physics step

#include <cmath>

#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "engine/math/mathf.h"
#include "engine/math/quaternion.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/time/time.h"
#include "game/core/scene_contract.h"
#include "game/creatures/enemy.h"
#include "game/family/family_member.h"
#include "game/player/player_model.h"
#include "game/player/survival_meters.h"
#include "game/player/vel_player.h"
#include "game/player/vel_player_detail.h"

namespace game {
using namespace vel_player_detail;

namespace {

using PS = Constants::PlayerState;

constexpr float kTurnRate = 2.f;          // degrees per second per unit of joystick x
constexpr float kWalkRunThreshold = 4.f;  // forward input from which the cat runs
constexpr float kLookDistance = 20.f;     // world units: a farther creature is not faced
constexpr float kLookRate = 5.f;          // slerp factor per second
constexpr float kSlopeRate = 2.f;         // lerp factor per second
constexpr float kModelHeightRate = 10.f;  // lerp factor per second
constexpr float kDescentLift = 300.f;     // newtons, slowing the fall after a high flight

bool IsLocked(PS s) {
  return s == Constants::kPlayerJumpingUp || s == Constants::kPlayerJumpingDown ||
         s == Constants::kPlayerAttacking || s == Constants::kPlayerDead;
}

}  // namespace

// [SECTION] State machine and locomotion

void VelPlayer::SetState(PS newState, bool isForcing) {
  // Without forcing, a request for the current state or out of a locked one is ignored; forcing
  // overrides both, except that a dead player stays dead. From attacking, an unforced idle does
  // nothing while a forced one goes through.
  if ((newState == state || IsLocked(state)) && (state == Constants::kPlayerDead || !isForcing)) {
    return;
  }
  state = newState;
  if (newState == Constants::kPlayerIdle) StopRunningSound();
  StopHowl();
}

void VelPlayer::Move(float x, float y) {
  if (!isCameraRotationComplete) return;
  if (state == Constants::kPlayerJumping || state == Constants::kPlayerAttacking ||
      state == Constants::kPlayerDead) {
    return;
  }
  movingVec = {x, y};
  // The doubling holds only for a call in which stamina was paid, and without meters there is
  // none. A y of 3 walks; doubled to 6 it passes the threshold of 4 and runs.
  if (isDoubleRun && survival && survival->SpendStamina(engine::Time::deltaTime())) {
    movingVec.y = 2.f * y;
  }
  // Idle is set for a moment because EndEat fires the idle trigger only in that state; the real
  // state follows below.
  state = Constants::kPlayerIdle;
  if (isDrinking) {
    onEndDrink.Invoke();
  } else if (isEating) {
    EndEat();
    if (UIController* hud = Hud()) hud->EnemyEatReleased();
  }
  // Only a y above 0 and below the threshold walks. Zero and negative input count as running, so
  // backing up goes through Run.
  state = movingVec.y > 0.f && movingVec.y < kWalkRunThreshold ? Constants::kPlayerWalking
                                                               : Constants::kPlayerRunning;
  // A howl holds the player in idle: movingVec is already updated, but DoPhysics doesn't drive the
  // body.
  if (isHowling) {
    state = Constants::kPlayerIdle;
    return;
  }
  if (state == Constants::kPlayerWalking) {
    Walk();
  } else {
    Run(false);
  }
}

void VelPlayer::Walk() {
  if (isInAir) {
    Trigger(anim::kInAir);
  } else if (state != Constants::kPlayerWalking && !IsLocked(state)) {
    state = Constants::kPlayerWalking;
    StopHowl();
  }
  PlayRunningSound(isOnWater);
  if (canFlyOnWalk) {
    if (canFly) targetModelYPos = flyingModelYPos;
  } else {
    SetGroundedPos(false);
  }
}

// Forcing gets past the locked states and repeats the transition even when already running, but it
// doesn't revive the dead. For a swimmer on water the first branch is taken whatever isForced
// says.
void VelPlayer::Run(bool isForced) {
  if (isOnWater && canSwim) {
    // Swimming is always walking.
    if (state != Constants::kPlayerWalking && !IsLocked(state)) {
      state = Constants::kPlayerWalking;
      StopHowl();
    }
  } else if ((state != Constants::kPlayerRunning && !IsLocked(state)) ||
             (isForced && state != Constants::kPlayerDead)) {
    state = Constants::kPlayerRunning;
    StopHowl();
  }
  PlayRunningSound(isOnWater);
  if (state != Constants::kPlayerRunning) return;
  if (movingVec.y > 0.f) {
    if (canFly) targetModelYPos = flyingModelYPos;
  } else {
    SetGroundedPos(false);
  }
}

void VelPlayer::BecomeIdle(bool isForcing) {
  if (isInAir) Trigger(anim::kInAir);
  SetState(Constants::kPlayerIdle, isForcing);
  StopRunningSound();
  SetGroundedPos(false);
}

void VelPlayer::GoToIdle(float delay, bool isForcing) {
  StartRoutine(GoToIdleRoutine(delay, isForcing));
}

engine::Routine VelPlayer::GoToIdleRoutine(float delay, bool isForcing) {
  co_await engine::WaitSeconds(delay);
  // Death may have come during the wait, so the state is tested after it.
  if (state == Constants::kPlayerDead) co_return;
  // A cat in high flight goes on running, the state in which Update holds its flying height.
  if (isHighFlying) {
    Run(true);
  } else {
    BecomeIdle(isForcing);
  }
}

void VelPlayer::GoToIdleForced(float delay) {
  // Under its fixed name only the latest request stays pending: a new call drops the earlier one
  // and its delay. GoToIdle starts its routine without a name and stops none.
  StopRoutine(kGoToIdleForced);
  StartRoutine(kGoToIdleForced, GoToIdleForcedRoutine(delay));
}

engine::Routine VelPlayer::GoToIdleForcedRoutine(float delay) {
  co_await engine::WaitSeconds(delay);
  if (state != Constants::kPlayerDead) BecomeIdle(true);
}

void VelPlayer::Jump() {
  onJump.Invoke();
  if (isControllable) movingVec = engine::Vector2::zero;
}

void VelPlayer::ListenForJumpComplete() {
  auto* relay = playerModel();
  // One subscription at a time. JumpComplete removes it, so this has to be called again for the
  // next jump.
  if (!relay || jumpCompleteSubscription_) return;
  jumpCompleteSubscription_ = relay->onJumpComplete.Add([this] { JumpComplete(); }, this);
}

void VelPlayer::JumpComplete() {
  if (auto* relay = playerModel()) relay->onJumpComplete.Remove(jumpCompleteSubscription_);
  jumpCompleteSubscription_ = {};
  // Forced, because the jumping-up and jumping-down states are locked and would refuse an unforced
  // change to idle.
  GoToIdle(kIdleSoonDelay, true);
}

void VelPlayer::StartDoubleRun() {
  isDoubleRun = true;
  onHighSpeedStart.Invoke();
}

void VelPlayer::EndDoubleRun() {
  isDoubleRun = false;
  onHighSpeedEnd.Invoke();
}

void VelPlayer::StartHighFly() {
  if (!canHighFly || isHighFlying) return;
  if (state != Constants::kPlayerRunning && state != Constants::kPlayerAttacking) return;
  // The target height is measured on leaving the ground. EndHighFly leaves isInAir set, so a
  // flight begun again while still in the air keeps the old target instead of adding to it.
  if (!isInAir) highFlyingYPos = transform().localPosition().y + highFlyingYAddPos;
  if (auto* body = body_.Get()) {
    // Physics must not move the body vertically here, as Update eases the height itself through
    // the transform.
    body->SetConstraints(engine::RigidbodyConstraints::kFreezeRotation |
                         engine::RigidbodyConstraints::kFreezePositionY);
  }
  isHighFlying = true;
  isInAir = true;
}

void VelPlayer::EndHighFly() {
  if (!canHighFly || !isHighFlying) return;
  if (auto* body = body_.Get()) body->SetConstraints(engine::RigidbodyConstraints::kFreezeRotation);
  isHighFlying = false;
}

void VelPlayer::SetGroundedPos(bool isForcedGround) {
  const bool applies = isForcedGround || canFly || canChangeModelPosForSwim || canSwim ||
                       (isCub && changeSwimPosForCub);
  if (!applies) return;
  // Swimming height needs water, canSwim and no forced ground; in all other cases the ground
  // height applies.
  targetModelYPos = isOnWater && !isForcedGround && canSwim ? swimmingYPos : groundedModelYPos;
}

void VelPlayer::SetFlyingPos() {
  if (canFly) targetModelYPos = flyingModelYPos;
}

void VelPlayer::SetAttackingPos() {
  if (canFly) targetModelYPos = attackModelYPos;
}

void VelPlayer::MovePlayerToHomePosition() {
  transform().SetPosition(startingPos);
  transform().SetEulerAngles(startingAngles);
  for (const auto& member : familyMembers) {
    if (auto* m = member.Get()) m->PlaceInfrontOfPlayer();
  }
}

bool VelPlayer::MakeLookAt(Enemy& enemy) {
  if (rotationTargetEnemy) return false;
  rotationTargetEnemy = &enemy;
  return true;
}

void VelPlayer::StopLookAt(Enemy& enemy) {
  if (rotationTargetEnemy == &enemy) rotationTargetEnemy.Reset();
}

// [SECTION] Per frame and per physics step

void VelPlayer::Update() {
  const float dt = engine::Time::deltaTime();
  engine::Transform& t = transform();
  const bool moving = state == Constants::kPlayerWalking || state == Constants::kPlayerRunning;
  if (isControllable) {
    if (moving) t.Rotate(engine::Vector3::up, movingVec.x * dt * kTurnRate);
    if (state == Constants::kPlayerRunning && isHighFlying) {
      const float goal = isStoppedByRoof ? highFlyingRoofPosY : highFlyingYPos;
      engine::Vector3 p = t.localPosition();
      // Each frame closes a fraction dt of the remaining gap, so the climb is quick at first and
      // then slows: 10 units below the goal at dt = 0.02, it rises 0.2.
      p.y = engine::Mathf::Lerp(p.y, goal, dt);
      t.SetLocalPosition(p);
    }
    // Look comes first: it keeps the current tilt and changes only the heading, which
    // RotateOnSlope then fits to the ground.
    Look();
    RotateOnSlope();
  }
  if (canFly || canChangeModelPosForSwim || (isCub && changeSwimPosForCub)) {
    if (auto* m = model.Get()) {
      engine::Vector3 p = m->transform().localPosition();
      p.y = engine::Mathf::Lerp(p.y, targetModelYPos, dt * kModelHeightRate);
      m->transform().SetLocalPosition(p);
    }
  }
  if (state != Constants::kPlayerDead) {
    if (auto* a = animator_.Get()) {
      if (isControllable) {
        a->SetFloat(anim::kSpeedY, movingVec.y);
        a->SetFloat(anim::kSpeedX, movingVec.x);
      }
      if (canSwim && a->HasParameter(anim::kIsInWater) &&
          a->GetBool(anim::kIsInWater) != isOnWater) {
        a->SetBool(anim::kIsInWater, isOnWater);
      }
    }
    // Deliberately lopsided: a small leftward turn keeps the state, a small rightward one not.
    if (movingVec.y < 1.f && movingVec.x >= 0.f && movingVec.y >= 0.f && movingVec.x < 1.f) {
      SetState(Constants::kPlayerIdle, false);
    }
  }
  if (isOnWater && t.position().y < minYPos) {
    engine::Vector3 p = t.position();
    p.y = minYPos;
    t.SetPosition(p);
  }
  CheckLostMeal();
}

void VelPlayer::FixedUpdate() { DoPhysics(); }

void VelPlayer::DoPhysics() {
  auto* body = body_.Get();
  if (!body) return;
  const bool moving = state == Constants::kPlayerWalking || state == Constants::kPlayerRunning;
  if (moving && !isHowling && isControllable) {
    const engine::Vector3 drive = transform().forward() * movingVec.y;
    // Only the horizontal part is replaced. The vertical speed is kept, so gravity still acts.
    body->SetVelocity({drive.x, body->velocity().y, drive.z});
  }
  // Applies after high flight has ended, for as long as isInAir is still set.
  if (!isHighFlying && isInAir && canHighFly) {
    body->AddForce(engine::Vector3::up * kDescentLift, engine::ForceMode::kForce);
  }
}

void VelPlayer::Look() {
  if (state != Constants::kPlayerIdle && state != Constants::kPlayerAttacking &&
      state != Constants::kPlayerTakingDamage) {
    return;
  }
  auto* enemy = rotationTargetEnemy.Get();
  if (!enemy) return;
  engine::Transform& t = transform();
  const engine::Vector3 toEnemy = enemy->transform().position() - t.position();
  if (toEnemy.magnitude() >= kLookDistance) return;
  // Straight above or below there is no heading; atan2(0, 0) gives 0 and would turn the cat
  // towards +z.
  if (toEnemy.x == 0.f && toEnemy.z == 0.f) return;
  const engine::Vector3 own = t.eulerAngles();
  // With x before z the yaw is measured from +z: a creature at offset (5, 0, 0) gives 90 degrees,
  // one at (0, 0, 5) gives 0.
  const float yaw = std::atan2(toEnemy.x, toEnemy.z) * engine::Mathf::Rad2Deg;
  const engine::Quaternion goal = engine::Quaternion::Euler(own.x, yaw, own.z);
  t.SetRotation(
      engine::Quaternion::Slerp(t.rotation(), goal, engine::Time::deltaTime() * kLookRate));
}

void VelPlayer::RotateOnSlope() {
  auto* collider = collider_.Get();
  if (!collider) return;
  engine::Transform& t = transform();
  const engine::Bounds bounds = collider->bounds();
  engine::RaycastHit hit;
  // The ray runs a full box height down from the centre, so it reaches half a height below the
  // bottom: with extents.y = 0.5 it is 1 long and ends 0.5 under the box.
  const bool onTerrain = engine::Physics::Raycast(bounds.center, engine::Vector3::down, hit,
                                                  2.f * bounds.extents.y, terrainLayer) &&
                         hit.collider && hit.collider->CompareTag(tags::kTerrain);
  if (onTerrain) {
    // The turn that takes the cat's up onto the ground normal is put in front of its rotation, so
    // it acts in world space and adds the tilt to the present heading.
    const engine::Quaternion goal =
        engine::Quaternion::FromToRotation(t.up(), hit.normal) * t.rotation();
    t.SetRotation(
        engine::Quaternion::Lerp(t.rotation(), goal, engine::Time::deltaTime() * kSlopeRate));
  } else {
    // Off the terrain, pitch and roll drop to zero at once, without easing; only the yaw stays.
    t.SetLocalEulerAngles({0.f, t.localEulerAngles().y, 0.f});
  }
}

}  // namespace game
