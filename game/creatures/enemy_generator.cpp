#include "game/creatures/enemy_generator.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/templates.h"
#include "game/creatures/enemy.h"

namespace game {

void EnemyGenerator::AddEnemy(Enemy& enemy) {
  const bool listed = std::any_of(enemyList.begin(), enemyList.end(),
                                  [&](const engine::Ref<Enemy>& e) { return e.Get() == &enemy; });
  if (!listed) enemyList.emplace_back(&enemy);
}

void EnemyGenerator::ReduceEnemies(engine::Behaviour& behaviour) {
  totalEnemies -= 1;
  auto* enemy = dynamic_cast<Enemy*>(&behaviour);
  if (!enemy || enemy->extra == Constants::kExtraNone) return;
  auto it = std::find_if(enemyList.begin(), enemyList.end(),
                         [&](const engine::Ref<Enemy>& e) { return e.Get() == enemy; });
  if (it == enemyList.end()) return;
  enemyList.erase(it);
  // The whole creature goes: a carcass left without its creature would still offer a meal
  // that nothing can carry out.
  engine::Destroy(enemy->gameObject());
}

std::vector<Enemy*> EnemyGenerator::GetProvokedEnemies() const {
  std::vector<Enemy*> provoked;
  for (const engine::Ref<Enemy>& ref : enemyList) {
    if (Enemy* e = ref.Get(); e && e->IsProvoked()) provoked.push_back(e);
  }
  return provoked;
}

}  // namespace game
