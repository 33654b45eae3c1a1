/*
 * Checks the ground mesh built from a terrain collider: first the colour rule on its own, from
 * height, slope and water level, then the built geometry. The geometry tests share a fixture that
 * makes a collider from a list of heights, and compare the resulting mesh with those heights, with
 * the collider's own surface or with a plane's known normal. A collider that was given no heights
 * must yield an empty mesh.
 */
#include "app/render/terrain_mesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/physics/terrain_collider.h"
#include "tests/support/harness.h"

namespace {

using app::TerrainMesh;
using app::TerrainPalette;
using engine::Color;

// Sums the differences of red, green and blue, so the 0.05 limit below is shared by all three
// channels. Alpha is left out and checked separately.
float Distance(Color a, Color b) {
  return std::fabs(a.r - b.r) + std::fabs(a.g - b.g) + std::fabs(a.b - b.b);
}

TEST(TerrainMeshColorTest, GroundIsSandGrassEarthRockOrSnowByHeightAndSlope) {
  const TerrainPalette palette;
  struct Case {
    const char* what;
    float height;
    float normalY;
    Color expected;
  };
  // Terrain range -10..30.
  const Case cases[] = {{"flat shore", -9.f, 1.f, palette.sand},
                        {"flat meadow", 2.f, 1.f, palette.grass},
                        {"flat high plain", 19.f, 1.f, palette.dryGrass},
                        {"flat summit", 30.f, 1.f, palette.snow},
                        {"steep bank", 2.f, 0.82f, palette.earth},
                        {"cliff in the meadow", 2.f, 0.5f, palette.rock},
                        {"cliff at the summit", 30.f, 0.5f, palette.rock}};
  for (const Case& c : cases) {
    // With the range -10..30, a height of 2 lies (2 + 10) / 40 = 0.3 of the way up and 19 lies at
    // 0.725. No water level is passed, so mud plays no part in these cases.
    const Color got = TerrainMesh::GroundColor(c.height, c.normalY, -10.f, 30.f, palette);
    EXPECT_LT(Distance(got, c.expected), 0.05f) << c.what;
    EXPECT_FLOAT_EQ(got.a, 1.f) << c.what;
  }
  // By water at -8, the edge and the bed are mud, while the sand a little further up stays.
  EXPECT_LT(Distance(TerrainMesh::GroundColor(-8.f, 1.f, -10.f, 30.f, palette, -8.f), palette.mud),
            0.05f);
  // 1.5 units under the water, so the bed; the next check lies 1.5 above it.
  EXPECT_LT(Distance(TerrainMesh::GroundColor(-9.5f, 1.f, -10.f, 30.f, palette, -8.f), palette.mud),
            0.05f);
  EXPECT_LT(
      Distance(TerrainMesh::GroundColor(-6.5f, 1.f, -10.f, 30.f, palette, -8.f), palette.sand),
      0.05f);
  // A flat terrain (no range) still gets a colour, not NaN.
  const Color flat = TerrainMesh::GroundColor(0.f, 1.f, 0.f, 0.f, palette);
  // Scaling a height by this range would be 0 / 0, which is NaN.
  EXPECT_FALSE(std::isnan(flat.r));
}

class TerrainMeshTest : public ::testing::Test {
 protected:
  // Heights run row by row, `columns` to a row. The reference returned is to a component on the
  // new object.
  engine::TerrainCollider& MakeTerrain(int columns, int rows, std::vector<float> heights,
                                       float spacingX, float spacingZ) {
    engine::GameObject& object = engine::GameObject::Create("Terrain");
    // Off the origin by a different amount on each axis, so a mesh that ignored the object's
    // position or mixed up its axes would fail the position checks.
    object.transform().SetPosition({-5.f, 1.f, 3.f});
    auto& terrain = object.AddComponent<engine::TerrainCollider>();
    // EXPECT rather than ASSERT, because ASSERT returns without a value and this function must
    // return one.
    EXPECT_TRUE(terrain.SetHeights(columns, rows, std::move(heights), spacingX, spacingZ));
    return terrain;
  }

  testing_support::Harness h;
};

TEST_F(TerrainMeshTest, VerticesSitOnTheSamplesAndTrianglesMatchTheCollider) {
  // Heights that make the choice of diagonal visible inside each cell.
  const std::vector<float> heights = {0.f, 4.f, 1.f, 3.f, 0.f, 5.f, 2.f, 6.f, -1.f, 0.f, 2.f, 1.f};
  // Unequal counts and spacings make a swap of rows and columns show.
  engine::TerrainCollider& terrain = MakeTerrain(4, 3, heights, 2.f, 3.f);
  const app::MeshGeometry mesh = TerrainMesh::Build(terrain);
  ASSERT_EQ(mesh.vertices.size(), 12u);
  // 3 x 2 cells, each of two triangles and so six indices.
  ASSERT_EQ(mesh.indices.size(), 3u * 2u * 6u);
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 4; ++column) {
      const app::MeshVertex& v = mesh.vertices[static_cast<size_t>(row * 4 + column)];
      EXPECT_FLOAT_EQ(v.position[0], -5.f + 2.f * column);
      EXPECT_FLOAT_EQ(v.position[1], 1.f + heights[static_cast<size_t>(row * 4 + column)]);
      EXPECT_FLOAT_EQ(v.position[2], 3.f + 3.f * row);
    }
  }
  // Each triangle's centre lies on the collider's surface: same split, same heights.
  for (size_t t = 0; t < mesh.indices.size(); t += 3) {
    float centre[3] = {0.f, 0.f, 0.f};
    for (size_t k = 0; k < 3; ++k) {
      const app::MeshVertex& v = mesh.vertices[mesh.indices[t + k]];
      for (int a = 0; a < 3; ++a) centre[a] += v.position[a] / 3.f;
    }
    // The collider is asked in world coordinates. The first cell has heights 0, 4, 0 and 5, so its
    // middle is at 2 along one diagonal and 2.5 along the other; a different split would therefore
    // give other heights inside the cell.
    EXPECT_NEAR(terrain.SampleHeight(centre[0], centre[2]), centre[1], 1e-4f)
        << "triangle " << t / 3;
  }
}

TEST_F(TerrainMeshTest, NormalsOfAnInclinedPlaneAreExactEvenAtTheEdges) {
  // h = 0.5 x on a 5 x 4 grid: every normal is (-0.5, 1, 0) normalised.
  std::vector<float> heights;
  for (int row = 0; row < 4; ++row) {
    // Columns are 2 apart, so x is 2 * column and the height rises by 1 per column.
    for (int column = 0; column < 5; ++column) heights.push_back(0.5f * 2.f * column);
  }
  const app::MeshGeometry mesh = TerrainMesh::Build(MakeTerrain(5, 4, heights, 2.f, 2.f));
  // The length of (-0.5, 1, 0): the root of 0.25 + 1.
  const float len = std::sqrt(1.25f);
  for (const app::MeshVertex& v : mesh.vertices) {
    EXPECT_NEAR(v.normal[0], -0.5f / len, 1e-5f);
    EXPECT_NEAR(v.normal[1], 1.f / len, 1e-5f);
    EXPECT_NEAR(v.normal[2], 0.f, 1e-5f);
  }
}

TEST_F(TerrainMeshTest, ATerrainWithoutHeightsBuildsNothing) {
  engine::GameObject& object = engine::GameObject::Create("Bare");
  // SetHeights is never called on this collider.
  const app::MeshGeometry mesh = TerrainMesh::Build(object.AddComponent<engine::TerrainCollider>());
  EXPECT_TRUE(mesh.vertices.empty());
  EXPECT_TRUE(mesh.indices.empty());
}

}  // namespace
