#include "world/templates/spawn_lists.h"

#include <string>

#include "game/core/scene_contract.h"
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
  generator.enemiesData = {Kind(game::templates::kRabbit, 6), Kind(game::templates::kFawn, 5),
                           Kind(game::templates::kGoat, 4),   Kind(game::templates::kStag, 3),
                           Kind(game::templates::kWolf, 4),   Kind(game::templates::kCougar, 2),
                           Kind(game::templates::kEagle, 2),  Kind(game::templates::kBuffalo, 2),
                           Kind(game::templates::kBear, 1),   Kind(game::templates::kFish, 1)};
  // Caves are for hunters: nothing in there runs from the cat.
  generator.caveEnemiesData = {Kind(game::templates::kWolf, 3), Kind(game::templates::kCougar, 2),
                               Kind(game::templates::kBear, 1)};
  generator.bossEnemyData.clear();  // no boss templates in this world yet
  generator.placementDifference = 10.f;
}

}  // namespace world
