/*
 * Links a boss creature to its defeat record, group, task and marker. At placement CheckIfKilled
 * reads the record and either hides the group or shows the marker. At the death
 * Enemy::CheckForBossKill calls Killed and then RecordDefeat; the group stays until the carcass is
 * eaten, when the listener added in Start hides it.
 */
#include "game/creatures/enemy_boss.h"

#include "engine/core/game_object.h"
#include "engine/kits/map_item.h"
#include "game/core/controller.h"
#include "game/core/game_controller.h"
#include "game/core/sound_manager.h"
#include "game/creatures/boss_reveal_target.h"
#include "game/creatures/enemy.h"

namespace game {

Enemy* EnemyBoss::Creature() const { return GetComponent<Enemy>(); }

engine::GameObject& EnemyBoss::Group() {
  // The creature's own object also serves when this is called before Start has filled the ref.
  if (auto* group = myCompleteGroup.Get()) return *group;
  return gameObject();
}

void EnemyBoss::Start() {
  if (!myCompleteGroup) myCompleteGroup = &gameObject();
  // Once the beaten boss has been eaten its place empties: the group goes as it would at the
  // next placement.
  if (auto* enemy = Creature()) {
    enemy->onRemoveFromScene.Add(
        [this](Enemy& e) {
          // The event is raised for a creature being destroyed as well, so the Eaten state is what
          // marks a finished meal. By then the death has already written the record.
          if (e.State() == Constants::kEnemyEaten && IsRecordedDefeated()) {
            HideMeAndUnlockDependentItems();
          }
        },
        this);
  }
}

bool EnemyBoss::IsRecordedDefeated() const {
  return bossCategory == Constants::kBossSuper ? Controller::IsSuperBossKilled(bossType)
                                               : Controller::IsBossKilled(bossType);
}

void EnemyBoss::CheckIfKilled() {
  if (IsRecordedDefeated()) {
    HideMeAndUnlockDependentItems();
  } else {
    ShowMiniMapItem();
  }
}

void EnemyBoss::PlayBossSound() {
  if (!canPlayBossAttackSound) return;
  canPlayBossAttackSound = false;
  if (auto* session = GameController::SharedController()) {
    if (auto* sounds = session->soundManager.Get()) sounds->PlayBossAttackSound();
  }
}

void EnemyBoss::CheckForTask() {
  BossRevealTarget* target = BossRevealTarget::Of(task.Get());
  if (target && !Controller::IsTaskCompleted(target->RevealTaskNumber())) target->RevealTask();
}

void EnemyBoss::ShowMiniMapItem() {
  Enemy* enemy = Creature();
  if (auto* item = enemy ? enemy->mapItem.Get() : nullptr) item->SetEnabled(true);
}

// The creature's ref is emptied too, so the second call, when the group is hidden after the death,
// finds no marker to destroy.
void EnemyBoss::HideMiniMapItem() {
  Enemy* enemy = Creature();
  if (!enemy) return;
  if (auto* item = enemy->mapItem.Get()) item->DestroyItem(true);
  enemy->mapItem.Reset();
}

void EnemyBoss::HideMeAndUnlockDependentItems() {
  HideMiniMapItem();
  Group().SetActive(false);
}

void EnemyBoss::Killed() {
  CheckForTask();
  HideMiniMapItem();
}

bool EnemyBoss::RecordDefeat() {
  // Checked before the write, because afterwards a first defeat could not be told from a repeated
  // one.
  if (bossType == Constants::kBossNone || IsRecordedDefeated()) return false;
  const bool super = bossCategory == Constants::kBossSuper;
  // `all` is true when this kill completes the category, and it selects both the text and the
  // sound below.
  const bool all = super ? Controller::KillSuperBoss(bossType) : Controller::KillBoss(bossType);
  GameController* session = GameController::SharedController();
  // The defeat is stored by now, so a missing session costs only the announcement.
  if (!session) return true;
  std::string_view text = super ? kSuperDefeatedText : kDefeatedText;
  if (all) text = super ? kAllSuperDefeatedText : kAllDefeatedText;
  session->ShowTipText(text, kDefeatTipSeconds);
  if (auto* sounds = session->soundManager.Get()) {
    if (!all) {
      sounds->PlayBossDefeatSound();
    } else if (super) {
      sounds->PlayAllSuperBossesDefeatSound();
    } else {
      sounds->PlayAllBossesDefeatSound();
    }
  }
  return true;
}

}  // namespace game
