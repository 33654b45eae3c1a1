#include "game/creatures/enemy_generator.h"

namespace game {

void EnemyGenerator::ReduceEnemies(engine::Behaviour& /*enemy*/) { totalEnemies -= 1; }

}  // namespace game
