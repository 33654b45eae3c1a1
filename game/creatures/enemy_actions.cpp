/*
 * Moves the creature between its states: idle to running when provoked, running to attacking, back
 * to running when the attack ends, and to idle once it is safe again. Lethal damage goes on to
 * Enemy::Die, and an eaten carcass ends in the Eaten state. The current state decides what a call
 * may change. Attack starts the repeating "DecreasePlayerHealth" hit, and EndAttack and BecomeSafe
 * cancel it by that name.
 */
#include "game/creatures/enemy_actions.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/kits/bar_widget.h"
#include "engine/physics/rigidbody.h"
#include "engine/time/time.h"
#include "game/core/controller.h"
#include "game/core/game_controller.h"
#include "game/core/scene_contract.h"
#include "game/creatures/enemy.h"
#include "game/player/vel_player.h"

namespace game {
namespace {

constexpr float kHitIntervalShare = 0.5f;  // of the attack state's length
constexpr float kAttackTurnRate = 2.f;     // per second
constexpr float kRedShare = 10.f;          // per cent of health and below
constexpr float kYellowShare = 30.f;

}  // namespace

void EnemyActions::Awake() {
  if (!enemy) enemy = GetComponent<Enemy>();
}

void EnemyActions::Start() {
  if (!enemy) enemy = GetComponent<Enemy>();
}

Enemy* EnemyActions::Creature() {
  if (!enemy) enemy = GetComponent<Enemy>();
  return enemy.Get();
}

void EnemyActions::Provoked(VelPlayer& player, bool isForced) {
  Enemy* e = Creature();
  if (!e) return;
  const Constants::EnemyState state = e->State();
  const bool living = state != Constants::kEnemyDead && state != Constants::kEnemyEaten;
  // A forced provocation works from any living state, so an attacking creature can be sent back to
  // running; an unforced one needs an idle creature.
  if (!(state == Constants::kEnemyIdle || (isForced && living))) return;
  e->playerTransform = &player.transform();
  e->StopIdleMovement(false);
  // Must come before SetState: EnableComponents returns at once for a running creature, which
  // would leave a dormant body kinematic. RelaxBody then lifts the full freeze that dormancy put
  // on.
  e->EnableComponents(true, false);
  e->RelaxBody();
  e->CalculateInitialDirection(player.transform());
  e->SetState(Constants::kEnemyRunning);
  e->Trigger(e->isOnWater && e->HasParameter(anim::kSwim) ? anim::kSwim : anim::kRun);
  e->CheckAndPlayAttackSound();
  e->SetFlyingModelPos(false);
  e->ShowBossNotification();
  e->StopSpecialEffects();
}

void EnemyActions::Attack() {
  Enemy* e = Creature();
  if (!e) return;
  const Constants::EnemyState state = e->State();
  VelPlayer* player = e->Player();
  if (state != Constants::kEnemyDead && state != Constants::kEnemyAttacking &&
      state != Constants::kEnemyEaten && player && player->CanTakeDamage()) {
    e->SetState(Constants::kEnemyAttacking);
    e->Trigger(anim::kAttack);
    if (e->canFly && e->attackInAir) {
      e->SetFlyingModelPos(true);
    } else {
      e->SetGroundedModelPos(false);
    }
    e->CancelInvoke("DecreasePlayerHealth");
    player->MakeLookAt(*e);
    // An attack state of 1.2 seconds gives a hit every 0.6 seconds.
    e->ScheduleDecreasePlayerHealth(kHitIntervalShare * e->GetAttackAnimLength());
    if (auto* source = e->attackSource.Get()) source->Play();
  }
  // Reached on repeated calls too, so an attacking creature keeps turning toward the player. A
  // 0.02 second frame closes 0.04 of the remaining angle, and the zeroed y keeps the turn level.
  if (auto* target = e->playerTransform.Get()) {
    e->targetDir = (target->position() - e->transform().position()).normalized();
  }
  e->targetDir.y = 0.f;
  engine::Transform& t = e->transform();
  t.SetForward(SteerToward(t.forward(), e->targetDir, kAttackTurnRate * engine::Time::deltaTime()));
}

void EnemyActions::EndAttack() {
  Enemy* e = Creature();
  if (!e || e->State() != Constants::kEnemyAttacking) return;
  e->CancelInvoke("DecreasePlayerHealth");
  // The state is still Attacking here, so only a forced provocation gets through.
  if (VelPlayer* player = e->Player()) Provoked(*player, true);
}

void EnemyActions::BecomeSafe() {
  Enemy* e = Creature();
  if (!e) return;
  const Constants::EnemyState state = e->State();
  if (state != Constants::kEnemyAttacking && state != Constants::kEnemyRunning) return;
  e->SetIsSafe(true);
  e->SetState(Constants::kEnemyIdle);
  e->isBeginAttackSoundPlayed = false;
  e->PlayIdleAnimation();
  // Has to precede the reset below, because the player is found through `playerTransform`.
  e->StopBeingLookedAt();
  e->playerTransform.Reset();
  e->CancelInvoke("DecreasePlayerHealth");
}

bool EnemyActions::ApplyDamage(int32_t damageToApply, bool canUpdateStats) {
  Enemy* e = Creature();
  if (!e) return false;
  if (e->IsDead()) return true;
  e->health -= damageToApply;
  auto* bar = e->energyBar.Get();
  if (bar) bar->SetValue(static_cast<float>(e->health));
  // Whole per cent, fraction dropped: 46 of 150 health is 30.67, counts as 30 and turns the bar
  // yellow; 15 of 150 turns it red.
  const float share = std::trunc(static_cast<float>(e->health) /
                                 static_cast<float>(std::max(1, e->maxHealth)) * 100.f);
  bool result = false;
  if (e->health <= 0) {
    if (canUpdateStats) {
      Controller::UpdateCurrency(e->rewardValue);
      if (auto* session = GameController::SharedController()) {
        session->UpdateData(e->rewardValue, e->type, e->extra);
      }
    }
    e->Die(true);
    result = true;
  }
  if (bar) {
    engine::Color color = bar->color;
    if (share <= kRedShare) {
      color = engine::Color::red;
    } else if (share <= kYellowShare) {
      color = engine::Color::yellow;
    }
    if (!(color == bar->color)) bar->color = color;
  }
  return result;
}

bool EnemyActions::Remove(bool isEaten) {
  Enemy* e = Creature();
  if (!e || e->State() != Constants::kEnemyDead) return false;
  engine::Ref<Enemy> self = e;
  if (auto* session = GameController::SharedController()) session->ReduceEnemies(*e);
  e = self.Get();
  // Only the weak `self` tells whether the creature outlived the call to the session.
  if (!e) return true;  // the spawner let go of a companion creature
  if (isEaten) {
    e->isEaten = true;
    e->gameObject().SetActive(false);
    // Set before the event, since a boss's listener hides its group only when it sees the Eaten
    // state.
    e->SetState(Constants::kEnemyEaten);
    e->onRemoveFromScene.Invoke(*e);
  }
  return true;
}

}  // namespace game
