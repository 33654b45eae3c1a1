/*
 * Turns the creature's physics contacts into behaviour. Trigger contacts deal with the player:
 * staying in the attack check volume can raise onAttack, staying in the generator trigger can
 * provoke the creature, and leaving winds either down. Collisions deal with the world: boundaries
 * kill and remove the creature, while water switches its animation and can turn it round.
 */
#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "game/core/game_controller.h"
#include "game/core/scene_contract.h"
#include "game/creatures/enemy.h"
#include "game/creatures/enemy_generator.h"
#include "game/player/smooth_follow.h"
#include "game/player/vel_player.h"

namespace game {

// [SECTION] Sensing and contacts

void Enemy::OnTriggerStay(engine::Collider& other) {
  engine::GameObject& object = other.gameObject();
  if ((state_ == Constants::kEnemyRunning || state_ == Constants::kEnemyAttacking) && canAttack &&
      object.CompareTag(tags::kAttackCheckCollider)) {
    auto* target = playerTransform.Get();
    auto* parent = other.transform().parent();
    // The volume counts as the target's when its parent stands at the same point as
    // playerTransform. Stay contacts repeat, so onAttack fires again for as long as the overlap
    // lasts.
    if (target && parent && parent->position() == target->position()) onAttack.Invoke();
    return;
  }
  if (!object.CompareTag(tags::kEnemyGeneratorTrigger)) return;
  // The player is reached through the trigger object's SmoothFollow: whatever it follows must
  // carry a VelPlayer.
  auto* follow = object.GetComponent<SmoothFollow>();
  auto* followed = follow ? follow->target.Get() : nullptr;
  auto* player = followed ? followed->gameObject().GetComponent<VelPlayer>() : nullptr;
  if (!player || player->State() == Constants::kPlayerDead || extra == Constants::kExtraMate) {
    return;
  }
  if (CanProvoke() && player->IsCameraRotationComplete()) {
    Provoked(*player, false);
    if (auto* session = GameController::SharedController()) {
      if (auto* sessionPlayer = session->player.Get()) sessionPlayer->CheckForEnablingCallButton();
    }
  }
  // Reached even when the creature can't be provoked just now; a dead player or a mate returns
  // above and leaves the flag as it was.
  isSafe_ = false;
}

void Enemy::OnTriggerExit(engine::Collider& other) {
  engine::GameObject& object = other.gameObject();
  if (object.CompareTag(tags::kEnemyGeneratorTrigger)) {
    if (isColliderTriggerEnemy) {
      StopBeingLookedAt();
    } else {
      onBecomeSafe.Invoke();
    }
  } else if (object.CompareTag(tags::kAttackCheckCollider)) {
    auto* target = playerTransform.Get();
    auto* parent = other.transform().parent();
    // With no target left, leaving any attack check volume ends the attack.
    if (!target || (parent && parent->position() == target->position())) onEndAttack.Invoke();
  }
}

void Enemy::OnCollisionEnter(const engine::Collision& collision) {
  engine::GameObject* other = collision.gameObject;
  if (!other) return;
  if (other->CompareTag(tags::kBoundaryCollider)) {
    // In case Die destroys the creature, Remove runs only if the reference still holds.
    engine::Ref<Enemy> self = this;
    Die(false);
    if (self) Remove(false);
    return;
  }
  const bool water = other->CompareTag(tags::kWater);
  if (water) {
    isOnWater = true;
    auto* a = myAnimator.Get();
    if (a && a->HasParameter(anim::kSwim) && state_ == Constants::kEnemyRunning &&
        !a->GetCurrentStateInfo().IsName(anim::kSwim)) {
      a->SetTrigger(anim::kSwim);
    }
  }
  if ((water || other->CompareTag(tags::kTerrain)) && canFly && state_ == Constants::kEnemyDead) {
    FreezeAll();  // a fallen flyer lies where it landed
  }
}

void Enemy::OnCollisionExit(const engine::Collision& collision) {
  engine::GameObject* other = collision.gameObject;
  if (!other || !other->CompareTag(tags::kWater)) return;
  // A water-bound creature turns back the way it came. One already turning keeps its direction,
  // since working it out again from a half-turned facing would send it elsewhere.
  if (onWaterOnly && state_ != Constants::kEnemeyChangingForcedDirection && !IsDead()) {
    targetForcedDir = -transform().forward();
    state_ = Constants::kEnemeyChangingForcedDirection;
  }
  isOnWater = false;
  auto* a = myAnimator.Get();
  if (a && a->HasParameter(anim::kSwim) && state_ == Constants::kEnemyRunning &&
      !a->GetCurrentStateInfo().IsName(anim::kRun)) {
    a->SetTrigger(anim::kRun);
  }
}

bool Enemy::IsGround(const engine::GameObject& object, bool waterOnly) {
  // Water counts as ground either way; terrain only when waterOnly is false.
  if (object.CompareTag(tags::kWater)) return true;
  return !waterOnly && object.CompareTag(tags::kTerrain);
}

}  // namespace game
