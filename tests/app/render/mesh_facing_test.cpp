#include "app/render/mesh_facing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "app/render/mesh_lod.h"

namespace {

using app::MeshFacing;
using app::MeshGeometry;
using app::MeshVertex;

MeshVertex Vertex(std::array<float, 3> p, std::array<float, 3> n) {
  MeshVertex v{};
  std::copy(p.begin(), p.end(), v.position);
  std::copy(n.begin(), n.end(), v.normal);
  v.color[0] = v.color[1] = v.color[2] = v.color[3] = 1.f;
  return v;
}

/// A unit cube drawn flat: four vertices of its own per face, with the face's normal. Faces
/// in `reversed` wind clockwise seen from outside; those in `missing` are left out.
MeshGeometry Cube(std::vector<int> reversed = {}, std::vector<int> missing = {}) {
  // Each face: its normal and two edges from its first corner, anticlockwise from outside.
  struct Side {
    std::array<float, 3> n, origin, u, v;
  };
  const Side sides[6] = {
      {{1, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {{-1, 0, 0}, {0, 0, 0}, {0, 0, 1}, {0, 1, 0}},
      {{0, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 0}}, {{0, -1, 0}, {0, 0, 0}, {1, 0, 0}, {0, 0, 1}},
      {{0, 0, 1}, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}}, {{0, 0, -1}, {0, 0, 0}, {0, 1, 0}, {1, 0, 0}},
  };
  MeshGeometry g;
  for (int f = 0; f < 6; ++f) {
    if (std::find(missing.begin(), missing.end(), f) != missing.end()) continue;
    const Side& s = sides[f];
    const auto base = static_cast<uint32_t>(g.vertices.size());
    for (int k = 0; k < 4; ++k) {
      const float a = (k == 1 || k == 2) ? 1.f : 0.f;
      const float b = k >= 2 ? 1.f : 0.f;
      g.vertices.push_back(
          Vertex({s.origin[0] + a * s.u[0] + b * s.v[0], s.origin[1] + a * s.u[1] + b * s.v[1],
                  s.origin[2] + a * s.u[2] + b * s.v[2]},
                 s.n));
    }
    const bool flip = std::find(reversed.begin(), reversed.end(), f) != reversed.end();
    if (flip) {
      g.indices.insert(g.indices.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
    } else {
      g.indices.insert(g.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
  }
  return g;
}

/// A sphere of radius 1 from rings of shared vertices: its seam and poles repeat positions.
MeshGeometry Sphere(int rings, int segments) {
  MeshGeometry g;
  for (int i = 0; i <= rings; ++i) {
    const float theta = 3.14159265f * static_cast<float>(i) / static_cast<float>(rings);
    for (int j = 0; j <= segments; ++j) {
      const float phi = 6.2831853f * static_cast<float>(j) / static_cast<float>(segments);
      // The seam's last column at exactly the first's position.
      const float c = j == segments ? 1.f : std::cos(phi);
      const float s = j == segments ? 0.f : std::sin(phi);
      // The poles at exactly one point each.
      const float r = (i == 0 || i == rings) ? 0.f : std::sin(theta);
      const float y = i == 0 ? 1.f : (i == rings ? -1.f : std::cos(theta));
      const std::array<float, 3> p{r * c, y, r * s};
      g.vertices.push_back(Vertex(p, p));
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

/// Each triangle's geometric normal (from its winding) against its corners' summed normal;
/// triangles of no area (a pole's) wind neither way.
bool WoundByNormals(const MeshGeometry& g) {
  for (size_t t = 0; t < g.indices.size(); t += 3) {
    const float* a = g.vertices[g.indices[t]].position;
    const float* b = g.vertices[g.indices[t + 1]].position;
    const float* c = g.vertices[g.indices[t + 2]].position;
    const float u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    const float v[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
    const float face[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2],
                           u[0] * v[1] - u[1] * v[0]};
    float dot = 0.f;
    for (int k = 0; k < 3; ++k) {
      float n = 0.f;
      for (size_t i = t; i < t + 3; ++i) n += g.vertices[g.indices[i]].normal[k];
      dot += face[k] * n;
    }
    if (dot < 0.f) return false;
  }
  return true;
}

/// The triangles as sorted corner triples, to compare what two index lists cover.
std::vector<std::array<uint32_t, 3>> Corners(const MeshGeometry& g) {
  std::vector<std::array<uint32_t, 3>> out;
  for (size_t t = 0; t < g.indices.size(); t += 3) {
    std::array<uint32_t, 3> c{g.indices[t], g.indices[t + 1], g.indices[t + 2]};
    std::sort(c.begin(), c.end());
    out.push_back(c);
  }
  std::sort(out.begin(), out.end());
  return out;
}

TEST(MeshFacingTest, TrianglesTurnToFaceTheirNormalsAndStayTheSameTriangles) {
  MeshGeometry cube = Cube({0, 3, 5});
  const auto before = Corners(cube);
  EXPECT_FALSE(WoundByNormals(cube));
  // Wound both ways, the faces do not meet edge against edge.
  EXPECT_FALSE(MeshFacing::IsClosed(cube));
  MeshFacing::OrientByNormals(cube);
  EXPECT_TRUE(WoundByNormals(cube));
  EXPECT_EQ(Corners(cube), before);
  EXPECT_TRUE(MeshFacing::IsClosed(cube));
  // Already right: nothing moves.
  const std::vector<uint32_t> oriented = cube.indices;
  MeshFacing::OrientByNormals(cube);
  EXPECT_EQ(cube.indices, oriented);
}

TEST(MeshFacingTest, OnlySurfacesWithNoOpenEdgeAreClosed) {
  MeshGeometry quad;
  quad.vertices = {Vertex({0, 0, 0}, {0, 1, 0}), Vertex({0, 0, 1}, {0, 1, 0}),
                   Vertex({1, 0, 1}, {0, 1, 0}), Vertex({1, 0, 0}, {0, 1, 0})};
  quad.indices = {0, 1, 2, 0, 2, 3};
  // The same quad once more facing down, on vertices of its own: a sheet seen from both sides.
  MeshGeometry sheet = quad;
  for (int k = 0; k < 4; ++k) sheet.vertices.push_back(Vertex({0, 0, 0}, {0, -1, 0}));
  for (int k = 0; k < 4; ++k) {
    std::copy(quad.vertices[k].position, quad.vertices[k].position + 3,
              sheet.vertices[4 + k].position);
  }
  sheet.indices.insert(sheet.indices.end(), {4, 6, 5, 4, 7, 6});
  MeshGeometry outOfRange = Cube();
  outOfRange.indices.back() = 999;
  MeshGeometry twoCubes = Cube();
  MeshGeometry second = Cube({}, {2});  // open at the top
  for (MeshVertex& v : second.vertices) v.position[0] += 3.f;
  const auto offset = static_cast<uint32_t>(twoCubes.vertices.size());
  twoCubes.vertices.insert(twoCubes.vertices.end(), second.vertices.begin(), second.vertices.end());
  for (uint32_t i : second.indices) twoCubes.indices.push_back(i + offset);

  struct Case {
    std::string name;
    MeshGeometry mesh;
    bool closed;
  };
  const Case cases[] = {
      {"cube", Cube(), true},
      {"cube without its top", Cube({}, {2}), false},
      {"one-sided quad", quad, false},
      {"two-sided sheet", sheet, true},
      {"empty", MeshGeometry{}, false},
      {"an index past the vertices", outOfRange, false},
      {"a closed cube beside an open one", twoCubes, false},
  };
  for (const Case& c : cases) EXPECT_EQ(MeshFacing::IsClosed(c.mesh), c.closed) << c.name;
}

TEST(MeshFacingTest, ASphereWithSeamAndPolesStaysClosedAtEveryCoarserLevel) {
  MeshGeometry sphere = Sphere(16, 32);
  MeshFacing::OrientByNormals(sphere);
  EXPECT_TRUE(WoundByNormals(sphere));
  EXPECT_TRUE(MeshFacing::IsClosed(sphere));
  // Clustering merges corners but keeps each surviving triangle's winding, so what the
  // renderer culls at a far level is still only what faces away.
  for (float cell : {0.05f, 0.2f, 0.5f, 0.9f}) {
    const MeshGeometry lod = app::MeshLod::Simplify(sphere, cell);
    ASSERT_FALSE(lod.indices.empty()) << cell;
    EXPECT_TRUE(MeshFacing::IsClosed(lod)) << cell;
  }
}

}  // namespace
