/*
 * Binds a creature's events straight to its EnemyActions. Start finds both components, then adds
 * one handler per event, and each handler passes its event on as a direct call. OnDestroy takes
 * the handlers off again using the subscriptions Start stored.
 */
#include "game/creatures/enemy_offline_controller.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "game/creatures/enemy.h"
#include "game/creatures/enemy_actions.h"
#include "game/player/vel_player.h"

namespace game {

void EnemyOfflineController::Start() {
  if (!enemy) enemy = GetComponent<Enemy>();
  if (!enemyActions) enemyActions = GetComponent<EnemyActions>();
  Enemy* e = enemy.Get();
  if (!e || !enemyActions) {
    engine::Log::Error("EnemyOfflineController",
                       "needs an Enemy and EnemyActions on its object; the creature stays idle");
    return;
  }
  // Handlers look the actions up through the reference at each event, so one that fires after the
  // EnemyActions is gone does nothing.
  auto actions = [this] { return enemyActions.Get(); };
  // Offline every provocation is carried out as forced, whatever the event says.
  provoked_ = e->onProvoked.Add(
      [actions](VelPlayer& player, bool) {
        if (auto* a = actions()) a->Provoked(player, true);
      },
      this);
  attack_ = e->onAttack.Add(
      [actions] {
        if (auto* a = actions()) a->Attack();
      },
      this);
  endAttack_ = e->onEndAttack.Add(
      [actions] {
        if (auto* a = actions()) a->EndAttack();
      },
      this);
  becomeSafe_ = e->onBecomeSafe.Add(
      [actions] {
        if (auto* a = actions()) a->BecomeSafe();
      },
      this);
  // The event's second number is dropped; the action gets the damage and a fixed true.
  applyDamage_ = e->onApplyDamage.Add(
      [actions](int32_t damage, int32_t) {
        if (auto* a = actions()) a->ApplyDamage(damage, true);
      },
      this);
  remove_ = e->onRemove.Add(
      [actions](bool isEaten) {
        if (auto* a = actions()) a->Remove(isEaten);
      },
      this);
}

void EnemyOfflineController::OnDestroy() {
  Enemy* e = enemy.Get();
  // A creature already gone has taken its events with it, so there is nothing to unsubscribe from.
  if (!e) return;
  e->onProvoked.Remove(provoked_);
  e->onAttack.Remove(attack_);
  e->onEndAttack.Remove(endAttack_);
  e->onBecomeSafe.Remove(becomeSafe_);
  e->onApplyDamage.Remove(applyDamage_);
  e->onRemove.Remove(remove_);
}

}  // namespace game
