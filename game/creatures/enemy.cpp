#include "game/creatures/enemy.h"

#include "engine/render/renderer.h"

namespace game {

bool Enemy::Remove(bool isEaten) {
  onRemove.Invoke(isEaten);
  return state_ == Constants::kEnemyDead;
}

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

}  // namespace game
