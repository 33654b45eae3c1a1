// The spawner in a whole session: Play on the start menu, and half a minute later the first
// group of creatures stands on the ground around the cat.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/transform.h"
#include "game/core/game_controller.h"
#include "game/creatures/enemy.h"
#include "game/creatures/enemy_generator.h"
#include "game/player/vel_player.h"
#include "tests/support/session_fixture.h"
#include "world/scenes/game_play_scene.h"

namespace {

using game::Constants;

class CreatureSpawningTest : public game_test::SessionTest {};

TEST_F(CreatureSpawningTest, PlayThenThirtySecondsBringTheFirstGroupOntoTheGroundAroundTheCat) {
  ASSERT_TRUE(harness.PressWidget("offlineGameButton"));
  game::VelPlayer* cat = session->player.Get();
  ASSERT_NE(cat, nullptr);
  game::EnemyGenerator* generator = session->enemyGenerator.Get();
  ASSERT_NE(generator, nullptr);
  ASSERT_GT(generator->maxEnemies, 0);  // the world's lists made a pool
  EXPECT_EQ(generator->TotalEnemies(), 0);

  harness.Advance(29.0);
  EXPECT_EQ(generator->TotalEnemies(), 0);
  harness.Advance(1.5);
  ASSERT_GE(generator->TotalEnemies(), 3);

  std::vector<game::Enemy*> placed;
  for (const auto& ref : generator->enemyList) {
    if (ref && generator->IsLive(*ref)) placed.push_back(ref.Get());
  }
  ASSERT_EQ(static_cast<int>(placed.size()), generator->TotalEnemies());
  const engine::Vector3 home = cat->transform().position();
  for (game::Enemy* e : placed) {
    EXPECT_TRUE(e->gameObject().activeInHierarchy());
    EXPECT_NE(e->State(), Constants::kEnemyDead);
    const engine::Vector3 at = e->transform().position();
    // On the land or in the water above it: not left hanging where it was dropped, not fallen
    // through the ground.
    const float land = world::TerrainHeight(at.x, at.z);
    EXPECT_LT(at.y, std::max(land, world::kWaterLevel) + 1.5f);
    EXPECT_GT(at.y, land - 1.5f);
    const float reach = std::hypot(at.x - home.x, at.z - home.z);
    EXPECT_GT(reach, 30.f);
    EXPECT_LT(reach, 170.f);
  }
}

}  // namespace
