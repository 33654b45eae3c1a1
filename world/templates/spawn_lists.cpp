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
  namespace paths = creature_templates;
  // Pools sized for an hour of play: a pooled creature is placed once, and a round drops three
  // to five of them every 30 s while the budget has room, so about 480 an hour are used. Prey
  // still outnumber the hunters, so a young cat finds food before a bear or a dragon finds it.
  generator.enemiesData = {Kind(game::templates::kRabbit, 70),
                           Kind(game::templates::kFawn, 60),
                           Kind(game::templates::kGoat, 50),
                           Kind(game::templates::kStag, 40),
                           Kind(paths::kHorse, 30),
                           Kind(game::templates::kFish, 20),
                           Kind(game::templates::kWolf, 40),
                           Kind(game::templates::kCougar, 25),
                           Kind(game::templates::kEagle, 20),
                           Kind(game::templates::kBuffalo, 25),
                           Kind(game::templates::kBear, 12),
                           Kind(paths::kCat, 20),
                           Kind(paths::kPurpleWolf, 15),
                           Kind(paths::kFireWolf, 12),
                           Kind(paths::kFireCat, 12),
                           Kind(paths::kIceCat, 12),
                           Kind(paths::kSpider, 15),
                           Kind(paths::kScorpion, 12),
                           Kind(paths::kPhrynus, 12),
                           Kind(paths::kBee, 15),
                           Kind(paths::kElemental, 6),
                           Kind(paths::kCerebus, 6),
                           Kind(paths::kFireDragon, 4),
                           Kind(paths::kFireTiger, 6),
                           Kind(paths::kBlackTiger, 6),
                           Kind(paths::kFlyingMonster, 8),
                           Kind(paths::kRhinoBeetle, 8)};
  // Caves are for hunters: nothing in there runs from the cat.
  generator.caveEnemiesData = {Kind(game::templates::kWolf, 20), Kind(game::templates::kCougar, 12),
                               Kind(game::templates::kBear, 8),  Kind(paths::kSpider, 10),
                               Kind(paths::kScorpion, 8),        Kind(paths::kCerebus, 4)};
  // Random bosses, when the store allows them: one of each boss kind, in its normal form.
  generator.bossEnemyData.clear();
  for (game::Constants::EnemyBossType type : game::Constants::AllBossTypes()) {
    if (type == game::Constants::kBossNone) continue;
    game::EnemyData boss;
    boss.enemyTemplate = engine::Template{BossTemplatePath(type, game::Constants::kBossNormal)};
    boss.maxCount = 1;
    generator.bossEnemyData.push_back(std::move(boss));
  }
  generator.placementDifference = 10.f;
}

}  // namespace world
