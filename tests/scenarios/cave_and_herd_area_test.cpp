// The cat walks into the world's cave and out again, and across the herd area: the spawner learns
// where it is from the volumes at the cave's mouth and around the herds.

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/physics/rigidbody.h"
#include "game/core/game_controller.h"
#include "game/core/scene_contract.h"
#include "game/creatures/enemy_generator.h"
#include "game/player/vel_player.h"
#include "tests/support/session_fixture.h"
#include "world/scenes/game_play_scene.h"
#include "world/templates/creature_templates.h"

namespace {

class CaveAndHerdAreaTest : public game_test::SessionTest {
 protected:
  void Enter() {
    StartSinglePlayer();
    harness.Advance(1.0);
    spawner = session->enemyGenerator.Get();
    ASSERT_NE(spawner, nullptr);
  }

  /// Where the volume tagged `tag` sits in the world.
  engine::Vector3 Volume(std::string_view tag) {
    engine::GameObject* volume = harness.scene().FindWithTag(tag);
    EXPECT_NE(volume, nullptr) << tag;
    return volume ? volume->transform().position() : engine::Vector3{};
  }

  /// Carries the cat in small steps along z from `fromZ` to `toZ` at `x`, on the ground.
  void Walk(float x, float fromZ, float toZ) {
    const float step = fromZ < toZ ? 0.5f : -0.5f;
    for (float z = fromZ; step > 0.f ? z <= toZ : z >= toZ; z += step) {
      const engine::Vector3 at{x, world::TerrainHeight(x, z) + 0.5f, z};
      player->transform().SetPosition(at);
      if (auto* body = player->GetComponent<engine::Rigidbody>()) body->SetVelocity({});
      harness.Step();
    }
  }

  game::EnemyGenerator* spawner = nullptr;
};

TEST_F(CaveAndHerdAreaTest, WalkingIntoTheCaveAndOutSwitchesTheSpawnersList) {
  Enter();
  const engine::Vector3 inside = Volume(game::tags::kCaveEnter);
  const engine::Vector3 outside = Volume(game::tags::kCaveExit);
  ASSERT_LT(inside.z, outside.z);  // the mouth faces +z
  ASSERT_FALSE(spawner->isInCave());

  Walk(inside.x, outside.z + 8.f, outside.z + 3.f);
  EXPECT_FALSE(spawner->isInCave());
  Walk(inside.x, outside.z + 3.f, inside.z - 4.f);
  EXPECT_TRUE(spawner->isInCave());
  Walk(inside.x, inside.z - 4.f, outside.z + 8.f);
  EXPECT_FALSE(spawner->isInCave());
}

TEST_F(CaveAndHerdAreaTest, ACatThatLimitsTheAreaOnlyGetsCreaturesInsideTheHerdArea) {
  Enter();
  player->canLimitEnemyArea = true;
  const engine::Vector3 herd = Volume(game::tags::kEnemyArea);
  Walk(herd.x, herd.z, herd.z + 2.f);
  EXPECT_TRUE(spawner->canPlaceEnemies());
  Walk(herd.x, herd.z + 2.f, herd.z + 60.f);
  EXPECT_FALSE(spawner->canPlaceEnemies());
  Walk(herd.x, herd.z + 60.f, herd.z);
  EXPECT_TRUE(spawner->canPlaceEnemies());
}

}  // namespace
