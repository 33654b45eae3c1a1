/*
 * Wakes the creature on entering view; on leaving, removes it or else puts it to sleep.
 */
#include "game/creatures/enemy_renderer.h"

#include "game/creatures/enemy.h"

namespace game {

void EnemyRenderer::OnBecameVisible() {
  if (auto* enemy = parentEnemy.Get()) enemy->EnableComponents(true, true);
}

void EnemyRenderer::OnBecameInvisible() {
  Enemy* enemy = parentEnemy.Get();
  if (!enemy) return;
  // Held by reference in case Remove destroys the creature.
  engine::Ref<Enemy> self = enemy;
  if (!enemy->Remove(false)) {
    if (auto* e = self.Get()) e->EnableComponents(false, true);
  }
}

}  // namespace game
