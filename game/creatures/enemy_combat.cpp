/*
 * Takes a creature from provocation through its hits on the player to its death. Provoked and
 * Remove only raise events, while Die, RunAway and the repeating hit change state or deal damage
 * directly. Die is the centre: it marks the creature dead, freezes the body, turns a kill into
 * food, tells bosses, clans and listeners, and then starts the death animation or effect. Its
 * outside calls may destroy the creature, so a weak reference to itself is tested between them.
 */
#include <algorithm>

#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/templates.h"
#include "engine/core/transform.h"
#include "engine/kits/map_item.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/renderer.h"
#include "game/core/controller.h"
#include "game/core/game_controller.h"
#include "game/core/scene_contract.h"
#include "game/core/sound_manager.h"
#include "game/core/ui_controller.h"
#include "game/creatures/enemy.h"
#include "game/creatures/enemy_attack_notification.h"
#include "game/creatures/enemy_boss.h"
#include "game/creatures/enemy_clan_boss.h"
#include "game/creatures/invading_enemy.h"
#include "game/creatures/special_effect_enemy.h"
#include "game/family/food.h"
#include "game/player/ragdoll_switcher.h"
#include "game/player/vel_player.h"

namespace game {
namespace {

using RC = engine::RigidbodyConstraints;

constexpr float kRemovalDistance = 300.f;
constexpr float kDieEffectRendererDelay = 0.25f;
constexpr float kLeapImpulse = 100.f;

}  // namespace

// [SECTION] Provocation, damage and death

void Enemy::Provoked(VelPlayer& player, bool isForced) {
  if (IsDead()) return;
  onProvoked.Invoke(player, isForced);
}

// A creature placed by hand needs its own permission flag on top of being idle.
bool Enemy::CanProvoke() const {
  return state_ == Constants::kEnemyIdle &&
         (!isColliderTriggerEnemy || canColliderTriggerEnemyBeAttacked);
}

engine::Event<Enemy&>& Enemy::AnyDeath() {
  static engine::Event<Enemy&> deaths;
  // The second static makes the clean-up register once, on the first call, however often the event
  // is asked for.
  static const bool registered = [] {
    engine::ProcessState::Register([] { deaths.RemoveAll(); });
    return true;
  }();
  (void)registered;
  return deaths;
}

bool Enemy::Remove(bool isEatenNow) {
  // Read before the event: eating turns Dead into Eaten while the handlers run, and a later test
  // against Dead would wrongly give false.
  const bool dead = state_ == Constants::kEnemyDead;
  onRemove.Invoke(isEatenNow);
  return dead;
}

// Running away and the forced turn do not count as provoked.
bool Enemy::IsProvoked() const {
  return state_ == Constants::kEnemyRunning || state_ == Constants::kEnemyAttacking ||
         state_ == Constants::kEnemyChangingDirection;
}

bool Enemy::IsDead() const {
  return state_ == Constants::kEnemyDead || state_ == Constants::kEnemyEaten;
}

bool Enemy::IsVisible() const {
  auto* renderer = enemyRenderer.Get();
  return renderer && renderer->isVisible();
}

VelPlayer* Enemy::Player() const {
  auto* t = playerTransform.Get();
  return t ? t->gameObject().GetComponent<VelPlayer>() : nullptr;
}

void Enemy::Die(bool shouldPlaySound) {
  if (IsDead()) {
    // Death is final, but a carcass placed by hand whose ground ray found nothing died
    // silently first: it still becomes the meal it was authored to be.
    if (shouldPlaySound && isDeadAtStart && state_ == Constants::kEnemyDead &&
        !GetComponent<Food>()) {
      gameObject().AddComponent<Food>();
      if (auto* collider = OwnCollider()) collider->SetIsTrigger(true);
      gameObject().tag = tags::kEatEnemy;
    }
    return;
  }
  // Listeners and session calls below may destroy this object; once `self` is empty no member may
  // be touched.
  engine::Ref<Enemy> self = this;
  CacheParts();
  ShowBar(false);
  // Set before anything outside is called, so a nested Die returns at the guard above instead of
  // paying out twice.
  state_ = Constants::kEnemyDead;
  // Nothing may take the carcass apart again from a timer: a distance check now would kill it
  // a second time and strip its eat tag.
  CancelInvoke("CheckForRemoval");
  CancelInvoke("DecreasePlayerHealth");
  const bool sinks = canDrown && isOnWater;
  if (auto* body = myRigidbody.Get()) {
    // Sideways motion stops but the fall goes on. A drowning creature keeps its y axis free and
    // can sink; any other is frozen completely.
    if (!body->isKinematic()) body->SetVelocity({0.f, body->velocity().y, 0.f});
    body->SetConstraints(sinks ? RC::kFreezeRotation | RC::kFreezePositionX | RC::kFreezePositionZ
                               : RC::kFreezeAll);
  }
  SetLayer(deadEnemyLayerName);
  // A silent death keeps this tag; only a death with consequences replaces it with the eat tag
  // further down.
  gameObject().tag = tags::kUntagged;

  if (shouldPlaySound) {
    if (!isDeadAtStart) {
      if (auto* s = deathSource.Get()) s->Play();
    }
    if (auto* invader = GetComponent<InvadingEnemy>()) invader->Died();
    if (!self) return;
    if (!GetComponent<Food>()) gameObject().AddComponent<Food>();
    CheckForBossKill();
    CheckForEnemyClanBossKill();
    if (!self) return;
    if (!isDeadAtStart && deathIsLocalKill) {
      if (auto* session = GameController::SharedController()) session->RefillEnergy();
    }
    if (!self) return;
    if (auto* collider = OwnCollider()) collider->SetIsTrigger(true);
    gameObject().tag = tags::kEatEnemy;
    if (onWaterOnly) {
      VelPlayer* p = nullptr;
      if (auto* session = GameController::SharedController()) p = session->player.Get();
      // When the player accepts the carcass, it is held still with its animator off before the
      // pick-up is pressed on the player's behalf.
      if (p && p->PrepareEatEnemy(*this)) {
        if (auto* body = myRigidbody.Get()) body->SetConstraints(RC::kFreezeAll);
        if (auto* a = myAnimator.Get()) a->SetEnabled(false);
        if (auto* session = GameController::SharedController()) {
          if (auto* ui = session->uiController.Get()) ui->PickUpPressed();
        }
      } else if (auto* body = myRigidbody.Get()) {
        if (!body->isKinematic()) {
          body->AddForce(engine::Vector3::up * kLeapImpulse, engine::ForceMode::kImpulse);
        }
      }
      if (!self) return;
    }
    // Raised only after the food, trigger and eat tag are in place, so listeners meet a finished
    // carcass.
    onDeath.Invoke(*this);
    if (!self) return;
    AnyDeath().Invoke(*this);
    if (!self) return;
  }

  if (HasParameter(anim::kDead)) {
    Trigger(anim::kDead);
    SetGroundedModelPos(true);
    if (enableRagdoll && ragdollSwitcher) {
      // A state of 1.5 seconds with a multiplier of 0.5 starts the ragdoll after 0.75 seconds; a
      // negative product counts as zero.
      const float delay = GetAttackAnimLength() * ragdollEnableDelayMultiplier;
      Invoke("EnableRagdoll", std::max(0.f, delay), [this] { EnableRagdoll(); });
    }
  } else if (auto* effect = dieEffect.Get()) {
    if (auto* collider = OwnCollider()) collider->SetIsTrigger(true);
    // Switched off first, so that an effect already active is activated afresh.
    if (effect->activeSelf()) effect->SetActive(false);
    effect->SetActive(true);
    StartRoutine("HideRendererSoon", HideRendererSoon());
  }

  // A dead creature no longer follows volume changes.
  if (auto* session = GameController::SharedController()) {
    if (auto* sounds = session->soundManager.Get())
      sounds->AdjustVolume.Remove(volumeSubscription_);
  }
  volumeSubscription_ = {};
  if (sinks) {
    if (auto* collider = OwnCollider()) collider->SetIsTrigger(true);
  }
  StopBeingLookedAt();
  HideMiniMapItem();
  if (Controller::gameModeType == GameModeType::kOffline) {
    if (auto* session = GameController::SharedController()) {
      if (auto* p = session->player.Get()) p->CheckForNearbyEnemies();
    }
  }
}

// Leaves the body visible for a moment beneath the effect before one renderer is switched off.
engine::Routine Enemy::HideRendererSoon() {
  co_await engine::WaitSeconds(kDieEffectRendererDelay);
  if (auto* renderer = GetComponentInChildren<engine::Renderer>(true)) renderer->SetEnabled(false);
}

void Enemy::EnableRagdoll() {
  auto* ragdoll = ragdollSwitcher.Get();
  if (!ragdoll || !enableRagdoll) return;
  if (auto* a = myAnimator.Get()) a->SetEnabled(false);
  // Animator, body and collider give way before the ragdoll takes over. The ref is emptied so that
  // FreezeAll and RelaxBody find no body afterwards.
  if (auto* body = myRigidbody.Get()) engine::Destroy(*body);
  myRigidbody.Reset();
  if (auto* collider = OwnCollider()) collider->SetEnabled(false);
  ragdoll->EnableRagdoll(true);
}

void Enemy::CheckForRemoval() {
  auto* target = playerTransform.Get();
  // Distance is measured from the player who provoked it, so a creature without one stays, as does
  // one placed by hand. At exactly 300 units it lives; beyond that it dies silently, without
  // reward or carcass.
  if (!target || isColliderTriggerEnemy) return;
  if (engine::Vector3::Distance(transform().position(), target->position()) > kRemovalDistance) {
    Die(false);
  }
}

void Enemy::RunAway() {
  if (state_ == Constants::kEnemyDead || state_ == Constants::kEnemyEaten ||
      state_ == Constants::kEnemyRunAway) {
    return;
  }
  state_ = Constants::kEnemyRunAway;
  CancelInvoke("DecreasePlayerHealth");
  RelaxBody();
  if (auto* target = playerTransform.Get()) {
    // Points straight away from the player: a creature at x = 4 with the player at x = 1 heads
    // along +x. With no player the earlier direction stays.
    targetDir = (transform().position() - target->position()).normalized();
  }
  Trigger(isOnWater && HasParameter(anim::kSwim) ? anim::kSwim : anim::kRun);
  SetFlyingModelPos(false);
}

void Enemy::Stop() {
  if (shouldStop) return;
  shouldStop = true;
  FreezeAll();
}

void Enemy::FreezeAll() {
  if (auto* body = myRigidbody.Get()) body->SetConstraints(RC::kFreezeAll);
}

void Enemy::RelaxBody() {
  auto* body = myRigidbody.Get();
  // Only a complete freeze is lifted; any other set of constraints is left as it is.
  if (body && body->constraints() == RC::kFreezeAll) body->SetConstraints(RC::kFreezeRotation);
}

void Enemy::EnableComponents(bool enable, bool isExternal) {
  // A creature that is running, attacking or dead must not be put to sleep or woken by its
  // renderer's visibility.
  if (state_ != Constants::kEnemyFree && state_ != Constants::kEnemyIdle &&
      state_ != Constants::kEnemeyChangingForcedDirection) {
    return;
  }
  if (!isColliderTriggerEnemy && !canColliderTriggerEnemyBeAttacked) {
    if (auto* collider = OwnCollider()) collider->SetEnabled(enable);
  }
  if (auto* body = myRigidbody.Get()) {
    body->SetIsKinematic(!enable);
    // Waking does not undo this freeze here; EnemyActions::Provoked and RunAway call RelaxBody for
    // that.
    if (!enable) body->SetConstraints(RC::kFreezeAll);
  }
  ShowBar(enable);
  if (state_ == Constants::kEnemyIdle && isExternal) {
    if (enable) {
      ContinueIdleMovement();
    } else {
      StopIdleMovement(true);
    }
  }
}

void Enemy::StopBeingLookedAt() {
  if (auto* p = Player()) p->StopLookAt(*this);
}

void Enemy::ScheduleDecreasePlayerHealth(float interval) {
  // The first hit lands after one full interval, not at once. An interval of 0.05 becomes 0.1
  // seconds.
  const float every = std::max(kMinHitInterval, interval);
  InvokeRepeating("DecreasePlayerHealth", every, every, [this] { DecreasePlayerHealth(); });
}

void Enemy::DecreasePlayerHealth() {
  VelPlayer* p = Player();
  if (!p || state_ == Constants::kEnemyDead) return;
  if (state_ == Constants::kEnemyAttacking && p->CanTakeDamage()) {
    // Integer halves: a damage value of 15 takes 7 health per hit.
    p->ApplyDamage(damageValue / 2, false);
    p->MakeLookAt(*this);
  } else if (!p->CanTakeDamage()) {
    // A player who cannot be hurt ends the chase, whereas one who can, met outside the attacking
    // state, is chased again by force.
    onBecomeSafe.Invoke();
  } else if (!shouldStop) {
    Provoked(*p, true);
  }
}

void Enemy::ShowBossNotification() {
  // Creatures under one parent share its alert, so whichever is provoked first uses it up. The
  // boss text further down is kept once per creature instead.
  if (auto* parent = transform().parent()) {
    if (auto* alert = parent->gameObject().GetComponent<EnemyAttackNotification>()) {
      alert->ShowNotification();
    }
  }
  if (auto* boss = GetComponent<EnemyBoss>()) {
    boss->PlayBossSound();
    if (!hasShownBossNotification) {
      hasShownBossNotification = true;
      if (auto* session = GameController::SharedController()) {
        session->ShowAchNotification(EnemyBoss::kAlertText, EnemyBoss::kAlertBlinks);
      }
    }
  } else if (auto* leader = GetComponent<EnemyClanBoss>()) {
    leader->PlayBossSound();
  }
}

void Enemy::StopSpecialEffects() {
  if (auto* ranged = GetComponent<SpecialEffectEnemy>()) ranged->Stop();
}

// [SECTION] Bosses and clan leaders

void Enemy::CheckForBossDisabling() {
  if (auto* boss = GetComponent<EnemyBoss>()) {
    boss->CheckIfKilled();
  } else if (auto* leader = GetComponent<EnemyClanBoss>()) {
    leader->CheckIfKilled();
  }
}

void Enemy::CheckForBossKill() {
  // Runs at every death with consequences; a creature without the component is no boss and leaves
  // here.
  auto* boss = GetComponent<EnemyBoss>();
  if (!boss) return;
  boss->Killed();
  boss->RecordDefeat();
}

void Enemy::CheckForEnemyClanBossKill() {
  auto* leader = GetComponent<EnemyClanBoss>();
  if (!leader) return;
  leader->Killed();
  KillEnemyClan(leader->enemyClanNumber);
}

void Enemy::KillEnemyClan(int32_t clanNumber) {
  // The record is written first, so it holds even when no session is there to announce it.
  const bool all = Controller::KillEnemyClan(clanNumber);
  GameController* session = GameController::SharedController();
  if (!session) return;
  session->ShowTipText(all ? kAllClansDefeatedText : kClanDefeatedText, kClanTipSeconds);
  auto* sounds = session->soundManager.Get();
  if (!sounds) return;
  Clip clip = all ? sounds->allBossesDefeatClip : sounds->clanBossDefeatClip;
  if (!clip) return;
  // Must be read before the clip is moved into the call below, which leaves this pointer empty.
  const float length = clip->length();
  engine::AudioSource& source = sounds->GetAudioSource(std::move(clip), Controller::GetSFXValue());
  source.Play();
  // The source exists for this one sound and goes when the clip has run its length, so finished
  // sources do not pile up.
  engine::Destroy(source, length);
}

}  // namespace game
