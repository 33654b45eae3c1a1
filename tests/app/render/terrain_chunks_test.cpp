#include "app/render/terrain_chunks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>
#include <tuple>
#include <vector>

namespace {

using app::TerrainChunks;
using engine::Vector3;

constexpr int kSide = 41;  // samples a side: two full chunks of 16 cells and a part one of 8

/// A grid of kSide x kSide samples one unit apart, heights from `height`, with the full
/// grid's triangles as TerrainMesh lays them out.
app::MeshGeometry Grid(const std::function<float(int, int)>& height) {
  app::MeshGeometry g;
  for (int r = 0; r < kSide; ++r) {
    for (int c = 0; c < kSide; ++c) {
      app::MeshVertex v{};
      v.position[0] = static_cast<float>(c);
      v.position[1] = height(c, r);
      v.position[2] = static_cast<float>(r);
      v.normal[1] = 1.f;
      g.vertices.push_back(v);
    }
  }
  for (int r = 0; r + 1 < kSide; ++r) {
    for (int c = 0; c + 1 < kSide; ++c) {
      const auto a = static_cast<uint32_t>(r * kSide + c);
      const auto d = a + kSide;
      g.indices.insert(g.indices.end(), {a, d, a + 1, a + 1, d, d + 1});
    }
  }
  return g;
}

float Bump(int c, int r) {
  const float dx = static_cast<float>(c) - 20.f;
  const float dz = static_cast<float>(r) - 20.f;
  return 6.f * std::exp(-(dx * dx + dz * dz) / 30.f);
}

/// The triangles of a level whose corners all lie on the surface (not on a skirt).
std::set<std::tuple<uint32_t, uint32_t, uint32_t>> SurfaceTriangles(const TerrainChunks& t,
                                                                    int level) {
  std::set<std::tuple<uint32_t, uint32_t, uint32_t>> out;
  const auto surface = static_cast<uint32_t>(kSide * kSide);
  for (const TerrainChunks::Chunk& chunk : t.chunks()) {
    const TerrainChunks::Range& range = chunk.levels[static_cast<size_t>(level)];
    for (uint32_t i = range.first; i < range.first + range.count; i += 3) {
      const uint32_t a = t.indices()[i], b = t.indices()[i + 1], c = t.indices()[i + 2];
      if (a < surface && b < surface && c < surface) out.emplace(a, b, c);
    }
  }
  return out;
}

/// A view from `eye` towards `target` with a 60 degree field.
TerrainChunks::View ViewFrom(Vector3 eye, Vector3 target, float tolerance = 1.f) {
  TerrainChunks::View view;
  const engine::Matrix4x4 projection =
      engine::Matrix4x4::Perspective(60.f, 16.f / 9.f, 0.3f, 1000.f);
  // As a camera builds it: its own frame inverted, looking down -Z.
  const engine::Matrix4x4 look =
      engine::Matrix4x4::Scale({1.f, 1.f, -1.f}) *
      engine::Matrix4x4::TRS(
          eye, engine::Quaternion::LookRotation((target - eye).normalized(), Vector3::up),
          Vector3::one)
          .inverse();
  view.worldToClip = projection * look;
  view.eye = eye;
  view.pixelsPerUnit = std::abs(projection.m[5]) * 360.f;
  view.tolerancePixels = tolerance;
  return view;
}

TEST(TerrainChunksTest, TheFinestLevelIsTheFullGridCutIntoChunks) {
  const app::MeshGeometry grid = Grid(Bump);
  const TerrainChunks t = TerrainChunks::Build(grid, kSide, kSide);
  ASSERT_EQ(t.chunks().size(), 9u);  // 3 x 3: the last row and column of chunks are part ones
  std::set<std::tuple<uint32_t, uint32_t, uint32_t>> full;
  for (size_t i = 0; i < grid.indices.size(); i += 3) {
    full.emplace(grid.indices[i], grid.indices[i + 1], grid.indices[i + 2]);
  }
  EXPECT_EQ(SurfaceTriangles(t, 0), full);
  // Each coarser level has fewer triangles, and the coarsest still covers every chunk.
  for (int level = 1; level < TerrainChunks::kLevels; ++level) {
    EXPECT_LT(SurfaceTriangles(t, level).size(), SurfaceTriangles(t, level - 1).size());
  }
  for (const TerrainChunks::Chunk& chunk : t.chunks()) {
    EXPECT_GE(chunk.levels.back().count, 6u);
  }
}

TEST(TerrainChunksTest, ErrorsMeasureHowFarACoarseLevelStraysAndSkirtsReachBelowThem) {
  const TerrainChunks flat = TerrainChunks::Build(Grid([](int, int) { return 2.f; }), kSide, kSide);
  for (const TerrainChunks::Chunk& chunk : flat.chunks()) {
    for (float e : chunk.error) EXPECT_FLOAT_EQ(e, 0.f);
  }
  // A plane tilted along the diagonals is exact at every level too.
  const TerrainChunks tilted =
      TerrainChunks::Build(Grid([](int c, int r) {
                             return 0.3f * static_cast<float>(c) - 0.1f * static_cast<float>(r);
                           }),
                           kSide, kSide);
  for (const TerrainChunks::Chunk& chunk : tilted.chunks()) {
    for (float e : chunk.error) EXPECT_NEAR(e, 0.f, 1e-4f);
  }
  const TerrainChunks bumpy = TerrainChunks::Build(Grid(Bump), kSide, kSide);
  const TerrainChunks::Chunk& middle = bumpy.chunks()[4];
  EXPECT_FLOAT_EQ(middle.error[0], 0.f);
  EXPECT_GT(middle.error.back(), 1.f);
  EXPECT_LE(middle.error.back(), 6.f);
  // Every skirt hangs under the surface by more than the worst error of its chunk and of the
  // four it borders, whichever levels they are drawn at.
  const auto surface = static_cast<uint32_t>(kSide * kSide);
  for (int cz = 0; cz < 3; ++cz) {
    for (int cx = 0; cx < 3; ++cx) {
      float worst = 0.f;
      for (const auto& [dx, dz] : {std::pair{0, 0}, {-1, 0}, {1, 0}, {0, -1}, {0, 1}}) {
        if (cx + dx < 0 || cz + dz < 0 || cx + dx > 2 || cz + dz > 2) continue;
        for (float e : bumpy.chunks()[static_cast<size_t>((cz + dz) * 3 + cx + dx)].error) {
          worst = std::max(worst, e);
        }
      }
      int skirts = 0;
      for (const TerrainChunks::Range& range :
           bumpy.chunks()[static_cast<size_t>(cz * 3 + cx)].levels) {
        for (uint32_t k = range.first; k < range.first + range.count; ++k) {
          const uint32_t i = bumpy.indices()[k];
          if (i < surface) continue;
          const app::MeshVertex& v = bumpy.vertices()[i];
          const int c = static_cast<int>(std::lround(v.position[0]));
          const int r = static_cast<int>(std::lround(v.position[2]));
          EXPECT_GT(Bump(c, r) - v.position[1], worst) << cx << "," << cz;
          ++skirts;
        }
      }
      EXPECT_GT(skirts, 0);
    }
  }
}

TEST(TerrainChunksTest, NearChunksAreFineFarOnesCoarseAndAHigherToleranceCoarser) {
  const TerrainChunks t = TerrainChunks::Build(Grid(Bump), kSide, kSide);
  const TerrainChunks::Chunk& middle = t.chunks()[4];
  struct Case {
    Vector3 eye;
    float tolerance;
    int atLeast;
    int atMost;
  };
  const Case cases[] = {
      {{20.f, 8.f, 20.f}, 1.f, 0, 0},  // standing on it
      {{20.f, 50.f, -5000.f}, 1.f, TerrainChunks::kLevels - 1, TerrainChunks::kLevels - 1},
      {{20.f, 10.f, -60.f}, 1.f, 0, TerrainChunks::kLevels - 2},
  };
  for (const Case& c : cases) {
    const int level = t.LevelFor(middle, ViewFrom(c.eye, {20.f, 0.f, 20.f}, c.tolerance));
    EXPECT_GE(level, c.atLeast) << c.eye.z;
    EXPECT_LE(level, c.atMost) << c.eye.z;
  }
  const Vector3 eye{20.f, 10.f, -60.f};
  EXPECT_GE(t.LevelFor(middle, ViewFrom(eye, {20.f, 0.f, 20.f}, 8.f)),
            t.LevelFor(middle, ViewFrom(eye, {20.f, 0.f, 20.f}, 1.f)));
}

TEST(TerrainChunksTest, OnlyChunksInTheViewAreSelectedNearestFirst) {
  const TerrainChunks t = TerrainChunks::Build(Grid(Bump), kSide, kSide);
  std::vector<uint32_t> out{1, 2, 3};
  // Looking away from the land: nothing, and the old selection is gone.
  t.Select(ViewFrom({20.f, 5.f, -10.f}, {20.f, 5.f, -100.f}), out);
  EXPECT_TRUE(out.empty());
  // Looking across it: some chunks, not all; the first triangles are the nearest chunk's.
  t.Select(ViewFrom({5.f, 4.f, -10.f}, {5.f, 0.f, 10.f}), out);
  ASSERT_FALSE(out.empty());
  size_t all = 0;
  for (const TerrainChunks::Chunk& chunk : t.chunks()) all += chunk.levels[0].count;
  EXPECT_LT(out.size(), all);
  EXPECT_LT(t.vertices()[out[0]].position[2], 16.5f);
  EXPECT_LT(t.vertices()[out[0]].position[0], 16.5f);
  EXPECT_EQ(out.size() % 3, 0u);
}

TEST(TerrainChunksTest, AGridTooSmallOrInconsistentGivesNoChunks) {
  const app::MeshGeometry grid = Grid(Bump);
  EXPECT_TRUE(TerrainChunks::Build(grid, kSide - 1, kSide).empty());
  EXPECT_TRUE(TerrainChunks::Build({}, 1, 1).empty());
  EXPECT_TRUE(TerrainChunks::Build(grid, kSide, kSide, 8).empty());  // finer than the levels
}

}  // namespace
