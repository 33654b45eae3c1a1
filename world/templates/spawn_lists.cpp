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
  // Mostly prey in the open, so a young cat finds food before it meets a bear or a buffalo herd;
  // the lake's fish are rare because a drop away from the water finds no surface for them.
  generator.enemiesData = {Kind(kRabbitTemplate, 6), Kind(kFawnTemplate, 5),
                           Kind(kGoatTemplate, 4),   Kind(kStagTemplate, 3),
                           Kind(kWolfTemplate, 4),   Kind(kCougarTemplate, 2),
                           Kind(kEagleTemplate, 2),  Kind(kBuffaloTemplate, 2),
                           Kind(kBearTemplate, 1),   Kind(kFishTemplate, 1)};
  // Caves are for hunters: nothing in there runs from the cat.
  generator.caveEnemiesData = {Kind(kWolfTemplate, 3), Kind(kCougarTemplate, 2),
                               Kind(kBearTemplate, 1)};
  generator.bossEnemyData.clear();  // no boss templates in this world yet
  generator.placementDifference = 10.f;
}

}  // namespace world
