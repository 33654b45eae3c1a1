/*
 * Links a clan leader to its clan's record, group, task and marker. CheckIfKilled shows the marker
 * while the clan stands and otherwise hides marker and group. Killed does not write the record:
 * Enemy::CheckForEnemyClanBossKill does that right after calling it.
 */
#include "game/creatures/enemy_clan_boss.h"

#include "engine/core/game_object.h"
#include "engine/kits/map_item.h"
#include "game/core/controller.h"
#include "game/core/game_controller.h"
#include "game/core/sound_manager.h"
#include "game/creatures/boss_reveal_target.h"
#include "game/creatures/enemy.h"

namespace game {

Enemy* EnemyClanBoss::Creature() const { return GetComponent<Enemy>(); }

void EnemyClanBoss::CheckIfKilled() {
  if (!Controller::IsEnemyClanKilled(enemyClanNumber)) {
    ShowMiniMapItem();
    return;
  }
  HideMiniMapItem();
  // Without an authored group only the leader's own object is hidden.
  if (auto* group = myCompleteGroup.Get()) {
    group->SetActive(false);
  } else {
    gameObject().SetActive(false);
  }
}

void EnemyClanBoss::PlayBossSound() {
  // The flag goes down on the first call, so being provoked again stays silent.
  if (!canPlayBossAttackSound) return;
  canPlayBossAttackSound = false;
  if (auto* session = GameController::SharedController()) {
    if (auto* sounds = session->soundManager.Get()) sounds->PlayBossAttackSound();
  }
}

void EnemyClanBoss::CheckForTask() {
  BossRevealTarget* target = BossRevealTarget::Of(task.Get());
  if (target && !Controller::IsTaskCompleted(target->RevealTaskNumber())) target->RevealTask();
}

void EnemyClanBoss::ShowMiniMapItem() {
  Enemy* enemy = Creature();
  if (auto* item = enemy ? enemy->mapItem.Get() : nullptr) item->SetEnabled(true);
}

void EnemyClanBoss::HideMiniMapItem() {
  Enemy* enemy = Creature();
  if (!enemy) return;
  if (auto* item = enemy->mapItem.Get()) item->DestroyItem(true);
  // Emptied so that a later show or hide finds no marker.
  enemy->mapItem.Reset();
}

void EnemyClanBoss::Killed() {
  CheckForTask();
  HideMiniMapItem();
}

}  // namespace game
