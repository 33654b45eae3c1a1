/*
 * Shows a group's alert on the first call; a flag on the shared parent silences every later one.
 */
#include "game/creatures/enemy_attack_notification.h"

#include "game/core/game_controller.h"

namespace game {

void EnemyAttackNotification::ShowNotification() {
  if (hasShownNotification) return;
  hasShownNotification = true;
  if (auto* session = GameController::SharedController()) {
    session->ShowAchNotification(message, kBlinkCount);
  }
}

}  // namespace game
