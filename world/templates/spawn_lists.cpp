#include "world/templates/spawn_lists.h"

#include <string>

#include "game/creatures/enemy_generator.h"
#include "world/templates/creature_templates.h"

namespace world {
namespace {

game::EnemyData Kind(std::string_view path, int maxCount) {
  game::EnemyData data;
  data.enemyTemplate = engine::Template{std::string(path)};
  data.maxCount = maxCount;
  return data;
}

}  // namespace

void FillSpawnLists(game::EnemyGenerator& generator) {
  // Mostly prey in the open, so a young cat finds food before it meets a bear; the lake's fish
  // are rare because a drop away from the water finds no surface for them.
  generator.enemiesData = {Kind(kRabbitTemplate, 6), Kind(kFawnTemplate, 5), Kind(kWolfTemplate, 4),
                           Kind(kBearTemplate, 1), Kind(kFishTemplate, 1)};
  generator.caveEnemiesData = {Kind(kWolfTemplate, 3), Kind(kBearTemplate, 1)};
  generator.bossEnemyData.clear();  // no boss templates in this world yet
  generator.placementDifference = 10.f;
}

}  // namespace world
