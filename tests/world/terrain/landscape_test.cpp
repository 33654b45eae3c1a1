/*
 * Checks the generated ground of the default game world: that it is reproducible, agrees with the
 * physics collider, keeps to the heights in its layout, and has water, shores, spawn points and
 * props where they can work. Most tests only read the shared default world; the seed test
 * generates landscapes of its own from a copy of the layout. Positions on the ground are often
 * held as a Vector2, whose y is the world's z.
 */
#include "world/terrain/landscape.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/math/random.h"
#include "engine/physics/terrain_collider.h"
#include "tests/support/harness.h"
#include "world/scenes/game_play_scene.h"
#include "world/scenes/game_world.h"
#include "world/scenes/prop_scatter.h"

namespace {

using engine::Vector2;
using world::GameWorld;
using world::Landscape;
using world::PropScatter;

const GameWorld& Game() {
  const std::shared_ptr<const GameWorld> world = GameWorld::Default();
  EXPECT_NE(world, nullptr);
  return *world;
}

// Looks at the footprint only and ignores height. The edges belong to the volume: a centre of 10
// and a size of 4 hold x from 8 to 12, so a point on an edge shared by two volumes is in both.
bool InVolume(const Landscape::WaterVolume& v, float x, float z) {
  return std::abs(x - v.centre.x) <= v.size.x * 0.5f && std::abs(z - v.centre.z) <= v.size.z * 0.5f;
}

TEST(LandscapeTest, TheSameSeedGivesTheSameGroundAndAnotherSeedOther) {
  // A copy, because the seed is changed below and the shared world must stay as it is.
  world::WorldLayout layout = Game().layout;
  const Landscape a = Landscape::Generate(layout);
  EXPECT_EQ(a.heights(), Game().landscape.heights());
  layout.landscape.seed += 1;
  const Landscape b = Landscape::Generate(layout);
  ASSERT_EQ(a.heights().size(), b.heights().size());
  int differ = 0;
  // Each comparison adds 0 or 1, so the sum is the number of samples that changed.
  for (size_t i = 0; i < a.heights().size(); ++i) differ += a.heights()[i] != b.heights()[i];
  EXPECT_GT(differ, static_cast<int>(a.heights().size()) / 2);
}

TEST(LandscapeTest, HeightIsTheColliderSurfaceAndTerrainHeightIsTheGamesGround) {
  testing_support::Harness harness;
  const Landscape& land = Game().landscape;
  ASSERT_GE(2.f * land.halfSize(), 1024.f);
  engine::GameObject& ground = harness.scene().CreateObject("Ground");
  // The first height sample lies at the landscape's origin corner, so the object carrying the
  // collider has to stand there for both to answer for the same world position.
  ground.transform().SetPosition(land.origin());
  auto& collider = ground.AddComponent<engine::TerrainCollider>();
  ASSERT_TRUE(collider.SetHeights(land.samplesPerSide(), land.samplesPerSide(), land.heights(),
                                  land.spacing(), land.spacing()));
  // A fixed seed, so a failure comes back at the same points on the next run.
  engine::Random random(7);
  const float h = land.halfSize();
  for (int i = 0; i < 500; ++i) {
    // Some points beyond the edge too: both clamp to it.
    const float x = random.Range(-h - 20.f, h + 20.f);
    const float z = random.Range(-h - 20.f, h + 20.f);
    ASSERT_NEAR(land.Height(x, z), collider.SampleHeight(x, z), 1e-3f) << x << ", " << z;
    // Exact equality, unlike the collider check: both sides should read the same ground, while the
    // collider does its own interpolation.
    ASSERT_EQ(world::TerrainHeight(x, z), land.Height(x, z));
  }
}

TEST(LandscapeTest, HillsValleysAndBedsSpanTheLayoutsHeights) {
  const GameWorld& game = Game();
  const Landscape& land = game.landscape;
  EXPECT_NEAR(land.minHeight(), game.layout.landscape.bedHeight, 0.5f);
  EXPECT_LE(land.maxHeight(), game.layout.landscape.peakHeight + 1e-3f);
  EXPECT_GT(land.maxHeight(), game.layout.landscape.peakHeight - 10.f);
  // The renderer colours the lowest part of the terrain's range as sand: the beach, from the
  // waterline to kBeachRise above it, must lie in it.
  const float beachTop = world::kWaterLevel + Landscape::kBeachRise;
  // The beach top as a fraction of the whole height range. With ground from -10 to 90, a beach top
  // at 5 gives 0.15 and passes, and one at 7 gives 0.17 and fails. Changing the bed or peak height
  // therefore moves this result too.
  EXPECT_LT((beachTop - land.minHeight()) / (land.maxHeight() - land.minHeight()), 0.16f);
  // Plains start above the sand, so dry open land is not a beach.
  EXPECT_GT((game.layout.landscape.plainHeight - land.minHeight()) /
                (land.maxHeight() - land.minHeight()),
            0.2f);
}

TEST(LandscapeTest, EveryCarvedWaterPointIsInExactlyOneWaterVolume) {
  const Landscape& land = Game().landscape;
  const auto& volumes = land.waterVolumes();
  ASSERT_GE(volumes.size(), 2u);  // a lake and a river at least
  const int n = land.samplesPerSide();
  int wet = 0;
  // The last row and column sit on the terrain's far edges, outside every cell.
  for (int row = 0; row + 1 < n; row += 2) {
    for (int column = 0; column + 1 < n; ++column) {
      const float x = land.origin().x + static_cast<float>(column) * land.spacing();
      const float z = land.origin().z + static_cast<float>(row) * land.spacing();
      if (land.Height(x, z) >= world::kWaterLevel) continue;
      ++wet;
      int holding = 0;
      // Sample a hair inside the cell so shared edges count once.
      for (const auto& v : volumes) holding += InVolume(v, x + 0.01f, z + 0.01f);
      // Zero means carved ground left without water, two means volumes that overlap.
      ASSERT_EQ(holding, 1) << "at " << x << ", " << z;
      EXPECT_LE(land.WaterDistance(x, z), 0.5f);
    }
  }
  // Keeps the test from passing because the loop met no water at all.
  EXPECT_GT(wet, 100);
  // Centre plus half the height is the top face, so every body's surface must lie at the one water
  // level.
  for (const auto& v : volumes) EXPECT_FLOAT_EQ(v.centre.y + v.size.y * 0.5f, world::kWaterLevel);
}

TEST(LandscapeTest, SpawnPointsStandOnDryGentleGroundInsideTheWalls) {
  const GameWorld& game = Game();
  const float inner = game.layout.innerHalfSize();
  for (const auto& point : game.layout.spawnPoints) {
    const Vector2 p = point.position;
    SCOPED_TRACE(point.number);
    EXPECT_GT(game.landscape.Height(p.x, p.y), world::kWaterLevel + Landscape::kBeachRise);
    EXPECT_FALSE(game.landscape.IsWater(p.x, p.y));
    EXPECT_GT(game.landscape.WaterDistance(p.x, p.y), 10.f);
    EXPECT_LT(game.landscape.Slope(p.x, p.y), 0.2f);
    // The larger of the two distances is compared because the inner area is a square: (30, -40)
    // counts as 40, not as 50.
    EXPECT_LT(std::max(std::abs(p.x), std::abs(p.y)), inner);
  }
}

// From each water body's own footprint the cat can walk in: somewhere a few units from the
// water the ground is dry and gentle.
TEST(LandscapeTest, EveryWaterBodyHasAWalkableShore) {
  const Landscape& land = Game().landscape;
  for (const auto& v : land.waterVolumes()) {
    bool reachable = false;
    // Walks the volume's footprint in steps of one unit. The flag in the condition ends this loop
    // once the inner one has found a place and broken off.
    for (float x = v.centre.x - v.size.x * 0.5f; x <= v.centre.x + v.size.x * 0.5f && !reachable;
         x += 1.f) {
      for (float z = v.centre.z - v.size.z * 0.5f; z <= v.centre.z + v.size.z * 0.5f; z += 1.f) {
        const float d = land.WaterDistance(x, z);
        // The band from 1 to 5 units keeps out the water itself and ground too far away to count
        // as its shore.
        if (d > 1.f && d < 5.f && land.Height(x, z) > world::kWaterLevel &&
            land.Slope(x, z) < 0.3f) {
          reachable = true;
          break;
        }
      }
    }
    EXPECT_TRUE(reachable) << "water at " << v.centre.x << ", " << v.centre.z;
  }
}

TEST(LandscapeTest, TreesAndRocksKeepOffTheWaterTheSpawnPointsAndTheCaves) {
  const GameWorld& game = Game();
  const std::vector<PropScatter::Prop> props = PropScatter::Scatter(game.layout, game.landscape);
  int trees = 0;
  int rocks = 0;
  for (const PropScatter::Prop& prop : props) {
    // Only solid props have to keep clear; the others are neither checked nor counted.
    if (!PropScatter::IsSolid(prop.kind)) continue;
    (prop.kind == PropScatter::Kind::kRock ? rocks : trees) += 1;
    const Vector2 p{prop.position.x, prop.position.z};
    ASSERT_FALSE(game.landscape.IsWater(p.x, p.y));
    ASSERT_GT(game.landscape.Height(p.x, p.y), world::kWaterLevel + Landscape::kBeachRise);
    for (const auto& spawn : game.layout.spawnPoints) {
      ASSERT_GE((p - spawn.position).magnitude(), game.layout.props.spawnClearance);
    }
    for (const auto& cave : game.layout.caves) {
      ASSERT_GE((p - cave.position).magnitude(), game.layout.props.clearance);
    }
    for (const auto& path : game.layout.paths) {
      // The distance is to the path's centre line, so half the width is its edge: a path 4 wide
      // keeps solid props at least 2 away.
      ASSERT_GE(Landscape::DistanceToCourse(path.points, p), path.width * 0.5f);
    }
  }
  // Most of what was asked for finds room, and a second scatter is the same.
  EXPECT_GT(trees, game.layout.props.trees * 3 / 4);
  EXPECT_GT(rocks, game.layout.props.rocks * 3 / 4);
  const std::vector<PropScatter::Prop> again = PropScatter::Scatter(game.layout, game.landscape);
  // Equal sizes must be certain before the loop indexes both lists. The loop then compares by
  // index, so the order of the props has to repeat as well.
  ASSERT_EQ(again.size(), props.size());
  for (size_t i = 0; i < props.size(); ++i) ASSERT_EQ(again[i].position, props[i].position);
}

}  // namespace
