#include "app/render/mesh_lod.h"

#include <gtest/gtest.h>

#include <cmath>

#include "app/render/frame_plan.h"

namespace {

/// A sphere of `rings` x `segments` quads, radius 1, untextured unless `uvs`.
app::MeshGeometry Sphere(int rings, int segments, bool uvs = false) {
  app::MeshGeometry g;
  for (int i = 0; i <= rings; ++i) {
    const float theta = 3.14159265f * static_cast<float>(i) / static_cast<float>(rings);
    for (int j = 0; j <= segments; ++j) {
      const float phi = 6.2831853f * static_cast<float>(j) / static_cast<float>(segments);
      app::MeshVertex v{};
      v.position[0] = v.normal[0] = std::sin(theta) * std::cos(phi);
      v.position[1] = v.normal[1] = std::cos(theta);
      v.position[2] = v.normal[2] = std::sin(theta) * std::sin(phi);
      v.color[0] = v.color[3] = 1.f;
      if (uvs) {
        v.uv[0] = static_cast<float>(j) / static_cast<float>(segments);
        v.uv[1] = static_cast<float>(i) / static_cast<float>(rings);
      }
      g.vertices.push_back(v);
    }
  }
  for (int i = 0; i < rings; ++i) {
    for (int j = 0; j < segments; ++j) {
      const auto a = static_cast<uint32_t>(i * (segments + 1) + j);
      const auto d = a + static_cast<uint32_t>(segments + 1);
      g.indices.insert(g.indices.end(), {a, d, a + 1, a + 1, d, d + 1});
    }
  }
  return g;
}

TEST(MeshLodTest, CoarserCellsKeepFewerTrianglesCloseToTheSurface) {
  const app::MeshGeometry sphere = Sphere(24, 48);
  EXPECT_NEAR(app::MeshLod::Radius(sphere), std::sqrt(3.f), 1e-3f);
  size_t previous = sphere.indices.size();
  for (float cell : {0.1f, 0.25f, 0.5f}) {
    const app::MeshGeometry lod = app::MeshLod::Simplify(sphere, cell);
    EXPECT_LT(lod.indices.size(), previous) << cell;
    EXPECT_GT(lod.indices.size(), 0u) << cell;
    previous = lod.indices.size();
    for (const app::MeshVertex& v : lod.vertices) {
      const float r = std::sqrt(v.position[0] * v.position[0] + v.position[1] * v.position[1] +
                                v.position[2] * v.position[2]);
      // A cluster's mean lies inside its cell, so within a cell's diagonal of the surface.
      EXPECT_NEAR(r, 1.f, cell * std::sqrt(3.f)) << cell;
      const float n = std::sqrt(v.normal[0] * v.normal[0] + v.normal[1] * v.normal[1] +
                                v.normal[2] * v.normal[2]);
      EXPECT_NEAR(n, 1.f, 1e-4f);
    }
    for (size_t t = 0; t < lod.indices.size(); t += 3) {
      EXPECT_NE(lod.indices[t], lod.indices[t + 1]);
      EXPECT_NE(lod.indices[t + 1], lod.indices[t + 2]);
      EXPECT_NE(lod.indices[t], lod.indices[t + 2]);
      EXPECT_LT(lod.indices[t], lod.vertices.size());
    }
  }
}

TEST(MeshLodTest, NoCellSizeGivesTheMeshBackAndCoatedCornersStayApart) {
  const app::MeshGeometry sphere = Sphere(6, 12);
  for (float none : {0.f, -1.f, std::nanf("")}) {
    const app::MeshGeometry same = app::MeshLod::Simplify(sphere, none);
    EXPECT_EQ(same.indices, sphere.indices);
    EXPECT_EQ(same.vertices.size(), sphere.vertices.size());
  }
  // One cell holding all (the sphere moved off the cells' corner): an untextured mesh
  // collapses to nothing; half coated, half not, the halves stay two clusters apart.
  auto moved = [](app::MeshGeometry g) {
    for (app::MeshVertex& v : g.vertices) {
      for (float& p : v.position) p += 5.f;
    }
    return g;
  };
  EXPECT_TRUE(app::MeshLod::Simplify(moved(sphere), 100.f).indices.empty());
  app::MeshGeometry mixed = moved(Sphere(6, 12, true));
  for (size_t i = 0; i < mixed.vertices.size() / 2; ++i) mixed.vertices[i].uv[0] = -1.f;
  const app::MeshGeometry lod = app::MeshLod::Simplify(mixed, 100.f);
  EXPECT_EQ(lod.vertices.size(), 2u);
  EXPECT_TRUE(app::MeshLod::Simplify({}, 1.f).vertices.empty());
}

TEST(LodForTest, SmallerOnScreenMeansCoarserAndBelowHalfAPixelNothing) {
  // 600 pixels a unit at one unit's distance: a radius of 1 covers 600 / d pixels.
  struct Case {
    float distance;
    float bias;
    int level;
  };
  const Case cases[] = {
      {10.f, 1.f, 0},     // 60 px
      {24.f, 1.f, 0},     // 25 px: the first coarser level's clusters would be over 2 px
      {26.f, 1.f, 1},     // 23 px
      {61.f, 1.f, 2},     // under 10 px
      {121.f, 1.f, 3},    // under 5 px
      {1199.f, 1.f, 3},   // just over half a pixel
      {1201.f, 1.f, -1},  // under it
      {13.f, 2.f, 1},     // a higher bias goes coarser sooner
      {601.f, 2.f, -1},
  };

  for (const Case& c : cases) {
    EXPECT_EQ(app::FramePlanner::LodFor(1.f, c.distance, 600.f, c.bias), c.level)
        << c.distance << " at bias " << c.bias;
  }
}

}  // namespace
