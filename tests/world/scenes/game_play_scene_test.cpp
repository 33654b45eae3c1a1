/*
 * Loads the game play scene into a test runtime and compares what gets built with the active
 * world's own landscape and layout, so many expected values follow the data. The fixture registers
 * the scene, loads it and runs one step before a test looks at anything. One test finds objects by
 * tag and inspects their colliders, and another drives a body at a wall through the physics. The
 * last registers the scene itself, with a damaged layout text, and reads the outcome from the log.
 */
#include "world/scenes/game_play_scene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/templates.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "engine/physics/terrain_collider.h"
#include "game/core/game_controller.h"
#include "game/quests/water.h"
#include "tests/support/harness.h"
#include "world/scenes/game_world.h"
#include "world/scenes/scene_contract.h"
#include "world/scenes/world_builder.h"

namespace {

class GamePlaySceneTest : public ::testing::Test {
 protected:
  // Templates are cleared through a static call, not through the harness, so they are emptied here
  // to keep one test's templates from reaching the next. The harness is still alive at this point,
  // as members are destroyed after TearDown.
  void TearDown() override { engine::Templates::Clear(); }

  // Called by the tests that want the normal world instead of from SetUp, which leaves the broken
  // layout test free to register its own text.
  void Load() {
    world::RegisterGamePlayScene(harness.runtime().scenes());
    ASSERT_TRUE(harness.LoadScene(game::scenes::kGamePlayScene));
    harness.Step();
  }

  testing_support::Harness harness;
};

TEST_F(GamePlaySceneTest, TheWorldsGroundWaterAndWallsAreWhatTheGameLooksFor) {
  Load();
  const world::GameWorld& game = *world::GameWorld::Active();
  engine::Scene& scene = harness.scene();

  engine::GameObject* ground = scene.FindWithTag(game::tags::kTerrain);
  ASSERT_NE(ground, nullptr);
  const auto* terrain = ground->GetComponent<engine::TerrainCollider>();
  ASSERT_NE(terrain, nullptr);
  EXPECT_EQ(terrain->heights(), game.landscape.heights());
  // Compared exactly, with no tolerance: the free function and the collider must give the very
  // same height.
  EXPECT_EQ(world::TerrainHeight(12.5f, -33.f), terrain->SampleHeight(12.5f, -33.f));

  const std::vector<engine::GameObject*> water = scene.FindGameObjectsWithTag(game::tags::kWater);
  EXPECT_EQ(water.size(), game.landscape.waterVolumes().size());
  for (engine::GameObject* body : water) {
    EXPECT_EQ(body->layer, game::layers::kWater) << body->name;
    EXPECT_NE(body->GetComponent<game::Water>(), nullptr) << body->name;
    const auto* box = body->GetComponent<engine::BoxCollider>();
    ASSERT_NE(box, nullptr);
    EXPECT_FALSE(box->isTrigger());  // the cat stands and swims on it
  }

  const std::vector<engine::GameObject*> walls =
      scene.FindGameObjectsWithTag(game::tags::kBoundaryCollider);
  ASSERT_EQ(walls.size(), 4u);
  for (engine::GameObject* wall : walls) {
    const auto* box = wall->GetComponent<engine::BoxCollider>();
    ASSERT_NE(box, nullptr);
    EXPECT_FALSE(box->isTrigger());
    // Above every hill and below every bed, so nothing goes over or under.
    EXPECT_GT(box->bounds().max().y, game.landscape.maxHeight());
    EXPECT_LT(box->bounds().min().y, game.landscape.minHeight());
  }

  ASSERT_NE(scene.FindWithTag(game::tags::kCaveEnter), nullptr);
  ASSERT_NE(scene.FindWithTag(game::tags::kCaveExit), nullptr);
  EXPECT_EQ(scene.FindGameObjectsWithTag(game::tags::kEnemyArea).size(),
            game.layout.creatureAreas.size());
  for (const auto& place : game.layout.questPlaces) EXPECT_NE(scene.Find(place.name), nullptr);

  // Trees and rocks are solid on the props layer; nothing on it moves.
  int solid = 0;
  // Only direct children of roots named "Props" are looked at. Those without a capsule or box
  // collider are allowed but not counted as solid.
  for (engine::GameObject* root : scene.rootObjects()) {
    if (root->name != "Props") continue;
    for (engine::Transform* child : root->transform().children()) {
      engine::GameObject& prop = child->gameObject();
      EXPECT_EQ(prop.layer, game::layers::kProps);
      EXPECT_EQ(prop.GetComponent<engine::Rigidbody>(), nullptr);
      if (prop.GetComponent<engine::CapsuleCollider>() ||
          prop.GetComponent<engine::BoxCollider>()) {
        ++solid;
      }
    }
  }
  // Also catches a scene with no "Props" root, where the loop above would have checked nothing.
  EXPECT_GT(solid, 100);
}

// A body running at the edge of the world is stopped by the wall, not let off the terrain.
TEST_F(GamePlaySceneTest, TheWallsHoldABodyInsideTheWorld) {
  Load();
  const world::GameWorld& game = *world::GameWorld::Active();
  const float inner = game.layout.innerHalfSize();
  engine::GameObject& ball = harness.scene().CreateObject("Ball");
  const float x = inner - 6.f;
  const float z = 30.f;
  // With a radius of 0.5 and its centre 1.5 above the ground, the ball starts with its underside
  // about 1 unit clear.
  ball.transform().SetPosition({x, game.landscape.Height(x, z) + 1.5f, z});
  ball.AddComponent<engine::SphereCollider>().SetRadius(0.5f);
  auto& body = ball.AddComponent<engine::Rigidbody>();
  body.SetMass(60.f);
  for (int i = 0; i < 120; ++i) {
    // The sideways speed is set again before each step, so a wall that merely slowed the ball
    // would not pass. The vertical speed is kept, leaving falling to the physics. At 20 units a
    // second the 6 units to the edge take 0.3 seconds.
    body.SetVelocity({20.f, body.velocity().y, 0.f});
    harness.Step();
  }
  EXPECT_LT(ball.transform().position().x, inner);
  // Guards against the ball dropping through or off the terrain; the 2 units of slack allow for
  // the slope near the wall.
  EXPECT_GT(ball.transform().position().y, game.landscape.Height(inner - 1.f, z) - 2.f);
}

TEST_F(GamePlaySceneTest, ABrokenLayoutBuildsNoWorldAndSaysWhy) {
  std::vector<std::string> errors;
  engine::Log::Sink previous =
      engine::Log::SetSink([&](engine::LogLevel level, std::string_view line) {
        // The line arrives as a view, so it is copied into a string that outlasts the call.
        if (level == engine::LogLevel::kError) errors.emplace_back(line);
      });
  std::string text(world::GameWorldLayoutText());
  // The 17 characters replaced are the spawn point's number and x attributes, and the number alone
  // goes back, so only x is lost. The layout must contain exactly this text: if find fails,
  // replace throws out_of_range.
  text.replace(text.find(R"(number="1" x="40")"), 17, R"(number="1")");
  world::RegisterGamePlayScene(harness.runtime().scenes(), text, "broken.xml");
  ASSERT_TRUE(harness.LoadScene(game::scenes::kGamePlayScene));
  harness.Step();
  // The sink writes to the local errors list, so the earlier sink goes back before that list is
  // gone.
  engine::Log::SetSink(previous);

  // Loading the scene still succeeds with a bad layout, but it must stay empty, with no half-built
  // world.
  EXPECT_EQ(harness.scene().objectCount(), 0u);
  EXPECT_EQ(game::GameController::SharedController(), nullptr);
  ASSERT_FALSE(errors.empty());
  EXPECT_NE(errors.front().find(R"(broken.xml: spawnPoint 1: missing "x")"), std::string::npos)
      << errors.front();
}

}  // namespace
