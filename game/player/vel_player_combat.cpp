// VelPlayer: combat, and the contacts and triggers that reach the cat's body.
//
// Index of this file:
// [SECTION] Combat
// [SECTION] Contacts and triggers

#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/rigidbody.h"
#include "engine/time/time.h"
#include "game/core/controller.h"
#include "game/core/game_controller.h"
#include "game/core/scene_contract.h"
#include "game/creatures/enemy.h"
#include "game/creatures/enemy_eat_transform.h"
#include "game/creatures/enemy_generator.h"
#include "game/player/player_model.h"
#include "game/player/ragdoll_switcher.h"
#include "game/player/survival_meters.h"
#include "game/player/vel_player.h"
#include "game/player/vel_player_detail.h"
#include "game/quests/quest_touch.h"
#include "game/quests/water.h"

namespace game {
using namespace vel_player_detail;

namespace {

constexpr float kHitReactionSlack = 0.05f;  // seconds after the hit animation
constexpr float kSpecialEffectDamage = 10.f;

}  // namespace

// [SECTION] Combat

void VelPlayer::Attack() {
  onAttack.Invoke();
  if (isControllable) movingVec = engine::Vector2::zero;
}

void VelPlayer::ListenForAttackComplete() {
  auto* relay = playerModel();
  if (!relay || attackCompleteSubscription_) return;
  attackCompleteSubscription_ =
      relay->onCompleteAttackComplete.Add([this] { AttackComplete(); }, this);
}

void VelPlayer::AttackComplete() {
  if (auto* relay = playerModel()) {
    relay->onCompleteAttackComplete.Remove(attackCompleteSubscription_);
  }
  attackCompleteSubscription_ = {};
  GoToIdle(kIdleSoonDelay, true);
}

void VelPlayer::ApplyDamage(int32_t damage, bool isMultiplayerAttack) {
  if (!isInvincible && (Constants::canAttack || isMultiplayerAttack)) {
    if (survival) survival->health.Decrement(static_cast<float>(damage));
  }
  TakeDamage();
}

void VelPlayer::TakeDamage() {
  if (state != Constants::kPlayerIdle || isInvincible) return;
  state = Constants::kPlayerTakingDamage;
  StopHowl();
  StopRunningSound();
  SetGroundedPos(false);
  StopRoutine(kGoToIdleForced);
  Trigger(anim::kGotHit);
  auto* a = animator_.Get();
  const float length = a ? a->GetCurrentStateInfo(0).length : 0.f;
  GoToIdleForced(length + kHitReactionSlack);
}

void VelPlayer::EnableRagdoll() {
  auto* ragdoll = ragdollSwitcher.Get();
  if (!ragdoll) return;
  if (auto* body = body_.Get()) engine::Destroy(*body);
  if (auto* c = collider_.Get()) c->SetEnabled(false);
  if (auto* m = model.Get()) {
    if (auto* box = m->GetComponent<engine::BoxCollider>()) engine::Destroy(*box);
  }
  ragdoll->EnableRagdoll(true);
}

void VelPlayer::UpdateDamageValue() { damageValue = Controller::GetAttack(); }

// [SECTION] Contacts and triggers

void VelPlayer::OnCollisionEnter(const engine::Collision& collision) {
  engine::GameObject* other = collision.gameObject;
  if (!other) return;
  const bool terrain = other->CompareTag(tags::kTerrain);
  const bool isWater = other->CompareTag(tags::kWater);
  if (terrain || isWater) {
    if (isInAir && !isHighFlying && canHighFly) {
      isInAir = false;
      Trigger(anim::kIdle);
      BecomeIdle(true);
    }
    if (isWater) {
      isOnWater = true;
      SetGroundedPos(false);
      water = other->GetComponent<Water>();
      if (IsOwnedHere()) {
        if (UIController* hud = Hud()) hud->ShowDrinkButton(true);
      }
    }
    isGrounded = true;
  } else if (other->CompareTag(tags::kSpecialEffect)) {
    const bool sameTouch =
        lastHazard_.Get() == other && lastHazardTime_ == engine::Time::fixedTime();
    lastHazard_ = other;
    lastHazardTime_ = engine::Time::fixedTime();
    if (!sameTouch && state != Constants::kPlayerDead && !isInvincible && Constants::canAttack) {
      ApplyDamage(static_cast<int32_t>(kSpecialEffectDamage), false);
    }
  } else if (other->CompareTag(tags::kRoof)) {
    if (isInAir && isHighFlying && canHighFly) {
      isStoppedByRoof = true;
      highFlyingRoofPosY = transform().localPosition().y;
    }
  } else {
    TouchQuestContact(*other);
  }
}

void VelPlayer::OnCollisionExit(const engine::Collision& collision) {
  engine::GameObject* other = collision.gameObject;
  if (!other) return;
  if (other->CompareTag(tags::kWater)) {
    if (IsOwnedHere()) {
      if (UIController* hud = Hud()) hud->ShowDrinkButton(false);
    }
    water.Reset();
    isOnWater = false;
    SetGroundedPos(false);
    isGrounded = false;
  } else if (other->CompareTag(tags::kTerrain)) {
    isGrounded = false;
  } else if (other->CompareTag(tags::kRoof)) {
    if (isInAir && canHighFly) {
      highFlyingRoofPosY = -1.f;
      isStoppedByRoof = false;
    }
  }
}

namespace {

/// The creature whose carcass trigger this is, when it has a carcass handle.
Enemy* CarcassOf(engine::Collider& other) {
  engine::GameObject& object = other.gameObject();
  if (!object.CompareTag(tags::kEatEnemy) || !object.GetComponent<EnemyEatTransform>())
    return nullptr;
  return object.GetComponentInParent<Enemy>();
}

/// Whether the cat's body itself reaches `other`. Its sensing spheres (the bite's reach, the
/// family's follow sphere) sit on the same body and report their own crossings from well away.
bool BodyReaches(const VelPlayer& cat, const engine::Collider& other) {
  const auto* body = cat.GetComponent<engine::CapsuleCollider>();
  return body ? body->bounds().Intersects(other.bounds())
              : other.bounds().Contains(cat.transform().position());
}

}  // namespace

void VelPlayer::OnTriggerEnter(engine::Collider& other) {
  if (Enemy* carcass = CarcassOf(other)) {
    if (BodyReaches(*this, other)) PrepareEatEnemy(*carcass);
  } else if (IsQuestTrigger(other.gameObject())) {
    if (BodyReaches(*this, other)) TouchQuestTrigger(other.gameObject());
  } else {
    TellSpawnerAboutArea(other, true);
  }
}

void VelPlayer::OnTriggerStay(engine::Collider& other) {
  // A second carcass becomes the meal as soon as the first is cleared.
  Enemy* carcass = CarcassOf(other);
  if (carcass && BodyReaches(*this, other)) PrepareEatEnemy(*carcass);
  // The sensing spheres may have entered a quest trigger well before the body does.
  if (!carcass && IsQuestTrigger(other.gameObject()) && BodyReaches(*this, other)) {
    TouchQuestTrigger(other.gameObject());
  }
}

void VelPlayer::OnTriggerExit(engine::Collider& other) {
  Enemy* carcass = CarcassOf(other);
  if (!carcass) {
    TellSpawnerAboutArea(other, false);
    return;
  }
  // Only the meal leaving counts: another carcass leaving a sensing sphere changes nothing.
  if (!IsOwnedHere() || isPickingUpFood || eatingEnemy.Get() != carcass) return;
  EatComplete(false, nullptr, nullptr);
  ReleaseEatingEnemy();
  HideFoodButtons(false);
}

bool VelPlayer::TellSpawnerAboutArea(engine::Collider& other, bool entering) {
  GameController* session = Session();
  EnemyGenerator* spawner = session ? session->enemyGenerator.Get() : nullptr;
  if (!spawner) return false;
  const engine::GameObject& area = other.gameObject();
  if (!area.CompareTag(tags::kCaveEnter) && !area.CompareTag(tags::kCaveExit) &&
      !area.CompareTag(tags::kEnemyArea)) {
    return false;
  }
  // The cat's sensing spheres reach well past its body and report their crossings too; only the
  // body's own crossing says where the cat is.
  const auto* body = GetComponent<engine::CapsuleCollider>();
  const bool bodyInside = body ? body->bounds().Intersects(other.bounds())
                               : other.bounds().Contains(transform().position());
  if (bodyInside != entering) return true;
  if (area.CompareTag(tags::kCaveEnter)) {
    // Only crossing the mouth inwards or outwards switches the list; leaving either volume
    // sideways says nothing about where the cat is.
    if (entering) spawner->IsInCave(true);
    return true;
  }
  if (area.CompareTag(tags::kCaveExit)) {
    if (entering) spawner->IsInCave(false);
    return true;
  }
  if (area.CompareTag(tags::kEnemyArea) && canLimitEnemyArea && !isCub) {
    spawner->CanPlaceEnemies(entering);
    return true;
  }
  return false;
}

}  // namespace game
