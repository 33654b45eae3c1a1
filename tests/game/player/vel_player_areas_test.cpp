#include <gtest/gtest.h>

#include <string>

#include "engine/core/game_object.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/sphere_collider.h"
#include "game/creatures/enemy_generator.h"
#include "tests/game/player/player_fixture.h"

namespace game_test {
namespace {

/// What the spawner should think after the cat walks into a volume and after it walks out.
struct AreaCase {
  const char* tag;
  bool canLimitEnemyArea;
  bool isCub;
  bool inCaveInside, canPlaceInside;
  bool inCaveOutside, canPlaceOutside;
};

void PrintTo(const AreaCase& c, std::ostream* os) {
  *os << c.tag << (c.canLimitEnemyArea ? " limiting" : "") << (c.isCub ? " cub" : "");
}

class VelPlayerAreaTest : public PlayerTest, public ::testing::WithParamInterface<AreaCase> {
 protected:
  void BuildWithSpawner(const AreaCase& c) {
    {
      engine::Scene::Batch batch(harness.scene());
      BuildSession(harness.scene());
      BuildGround(harness.scene(), Ground{});
      BuildPlayer(harness.scene());
      spawner = &harness.scene().CreateObject("Spawner").AddComponent<game::EnemyGenerator>();
      session->enemyGenerator = spawner;
      player->canLimitEnemyArea = c.canLimitEnemyArea;
      player->isCub = c.isCub;
    }
    harness.Step();
    ui->InitializeHealth(kStartingHealth);
  }

  /// A trigger volume far from the cat, moved over it with `Cover`.
  void BuildArea(const char* tag) {
    area = &harness.scene().CreateObject("Area");
    area->tag = tag;
    auto& box = area->AddComponent<engine::BoxCollider>();
    box.SetSize({6.f, 6.f, 6.f});
    box.SetIsTrigger(true);
    Cover(false);
  }

  void Cover(bool over) {
    area->transform().SetPosition(over ? engine::Vector3{0.f, 1.f, 0.f}
                                       : engine::Vector3{60.f, 1.f, 60.f});
    harness.Step(3);
  }

  game::EnemyGenerator* spawner = nullptr;
  engine::GameObject* area = nullptr;
};

TEST_P(VelPlayerAreaTest, CrossingAVolumeSteersTheSpawner) {
  const AreaCase& c = GetParam();
  BuildWithSpawner(c);
  BuildArea(c.tag);
  spawner->IsInCave(false);
  spawner->CanPlaceEnemies(true);

  Cover(true);
  EXPECT_EQ(spawner->isInCave(), c.inCaveInside);
  EXPECT_EQ(spawner->canPlaceEnemies(), c.canPlaceInside);

  Cover(false);
  EXPECT_EQ(spawner->isInCave(), c.inCaveOutside);
  EXPECT_EQ(spawner->canPlaceEnemies(), c.canPlaceOutside);
}

// The spawner starts outside the cave and allowed to place, so every change shows.
INSTANTIATE_TEST_SUITE_P(
    Areas, VelPlayerAreaTest,
    ::testing::Values(
        // The cave stays entered until its exit volume is crossed.
        AreaCase{"CaveEnter", false, false, true, true, true, true},
        AreaCase{"CaveExit", false, false, false, true, false, true},
        // Inside a creature area placement is allowed, outside it is suspended.
        AreaCase{"EnemyArea", true, false, false, true, false, false},
        // Without the limit, or as a cub, creature areas mean nothing.
        AreaCase{"EnemyArea", false, false, false, true, false, true},
        AreaCase{"EnemyArea", true, true, false, true, false, true},
        AreaCase{"Untagged", true, false, false, true, false, true}));

TEST_F(VelPlayerAreaTest, CaveExitUndoesCaveEnter) {
  BuildWithSpawner(AreaCase{"CaveEnter", false, false, true, true, true, true});
  BuildArea("CaveEnter");
  Cover(true);
  Cover(false);
  ASSERT_TRUE(spawner->isInCave());
  area->tag = "CaveExit";
  Cover(true);
  EXPECT_FALSE(spawner->isInCave());
}

TEST_F(VelPlayerAreaTest, TheCatsSensesReachingAVolumeDoNotCountAsTheCatInIt) {
  BuildWithSpawner(AreaCase{"CaveEnter", false, false, true, true, true, true});
  // A wide sensing sphere on the cat, as its follow and attack checks have.
  engine::GameObject& sense = harness.scene().CreateObject("Sense", &player->transform());
  sense.layer = layers::kPlayer;
  auto& sphere = sense.AddComponent<engine::SphereCollider>();
  sphere.SetRadius(8.f);
  sphere.SetIsTrigger(true);
  BuildArea("CaveEnter");
  area->transform().SetPosition({7.f, 1.f, 0.f});  // inside the sphere, clear of the body
  harness.Step(3);
  EXPECT_FALSE(spawner->isInCave());
  Cover(true);
  EXPECT_TRUE(spawner->isInCave());
}

}  // namespace
}  // namespace game_test
