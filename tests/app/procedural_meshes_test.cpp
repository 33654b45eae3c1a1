// The world's procedural meshes (world/meshes), tested beside the renderer that draws them.

#include "world/meshes/procedural_meshes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/game_object.h"
#include "engine/render/mesh_bounds.h"
#include "engine/render/mesh_renderer.h"
#include "tests/support/harness.h"

namespace {

using world::MeshData;
using world::ProceduralMeshes;

TEST(ProceduralMeshesTest, EveryMeshIsWellFormed) {
  ASSERT_FALSE(ProceduralMeshes::Ids().empty());
  for (std::string_view id : ProceduralMeshes::Ids()) {
    SCOPED_TRACE(std::string(id));
    const MeshData* mesh = ProceduralMeshes::Find(id);
    ASSERT_NE(mesh, nullptr);
    ASSERT_FALSE(mesh->positions.empty());
    EXPECT_EQ(mesh->normals.size(), mesh->positions.size());
    EXPECT_EQ(mesh->colors.size(), mesh->positions.size());
    // Three indices make a triangle, so a remainder would leave an unfinished one at the end.
    ASSERT_EQ(mesh->indices.size() % 3, 0u);
    // Indices count from 0, so the largest allowed is one less than the number of positions. A
    // larger one would read past the vertex arrays.
    for (uint32_t i : mesh->indices) ASSERT_LT(i, mesh->positions.size());
    for (const engine::Vector3& n : mesh->normals) ASSERT_NEAR(n.magnitude(), 1.f, 1e-4f);
  }
}

TEST(ProceduralMeshesTest, TheDrawnFromCollidersAndUnknownIdsHaveNoMesh) {
  // Find answers an id without a mesh with null, the empty id included, so callers have to test
  // the pointer before they use it.
  for (const char* id : {"Terrain", "Water", "NoSuchMesh", ""}) {
    EXPECT_EQ(ProceduralMeshes::Find(id), nullptr) << id;
  }
}

TEST(ProceduralMeshesTest, ShapesHaveTheirStatedSizes) {
  struct Case {
    std::string_view id;
    engine::Vector3 size;
    engine::Vector3 centre;
  };
  // Each row is id, size and centre. The capsule and cylinder are 2 high around the origin, so
  // they reach from y -1 to 1, while the cone's centre at 0.5 puts its base at y 0 and its tip at
  // 1.
  const Case cases[] = {{world::mesh_ids::kBox, {1.f, 1.f, 1.f}, {0.f, 0.f, 0.f}},
                        {world::mesh_ids::kSphere, {1.f, 1.f, 1.f}, {0.f, 0.f, 0.f}},
                        {world::mesh_ids::kCapsule, {1.f, 2.f, 1.f}, {0.f, 0.f, 0.f}},
                        {world::mesh_ids::kCone, {1.f, 1.f, 1.f}, {0.f, 0.5f, 0.f}},
                        {world::mesh_ids::kCylinder, {1.f, 2.f, 1.f}, {0.f, 0.f, 0.f}}};
  for (const Case& c : cases) {
    const engine::Bounds b = ProceduralMeshes::Find(c.id)->bounds();
    for (int a = 0; a < 3; ++a) {
      EXPECT_NEAR(b.size()[a], c.size[a], 1e-3f) << c.id << " axis " << a;
      EXPECT_NEAR(b.center[a], c.centre[a], 1e-3f) << c.id << " axis " << a;
    }
  }
  // The bonfire stands on its origin and fits the box its scene gives it.
  const engine::Bounds fire = ProceduralMeshes::Find(world::mesh_ids::kBonfire)->bounds();
  // Only the lowest point is pinned near 0. The width and height have upper limits, so the fire's
  // shape may change as long as it stays inside them.
  EXPECT_NEAR(fire.min().y, 0.f, 0.02f);
  EXPECT_LE(fire.size().x, 1.75f);
  EXPECT_LE(fire.size().y, 1.5f);
}

TEST(ProceduralMeshesTest, ConvexShapesFaceOutwards) {
  // The lighting reads normals as pointing out of the surface.
  for (std::string_view id : {world::mesh_ids::kBox, world::mesh_ids::kSphere,
                              world::mesh_ids::kCapsule, world::mesh_ids::kCylinder}) {
    const MeshData& mesh = *ProceduralMeshes::Find(id);
    const engine::Vector3 centre = mesh.bounds().center;
    for (size_t i = 0; i < mesh.positions.size(); ++i) {
      const engine::Vector3 out = mesh.positions[i] - centre;
      // A vertex at the centre has no outward direction to compare with, so it is passed over.
      if (out.magnitude() < 1e-4f) continue;
      // In a convex shape the centre lies behind each face, so the way from it to a vertex and
      // that vertex's normal must agree in sign. A hollow shape could fail this with correct
      // normals.
      ASSERT_GT(engine::Vector3::Dot(out, mesh.normals[i]), 0.f) << id << " vertex " << i;
    }
  }
}

TEST(ProceduralMeshesTest, RegisteredBoundsReachRenderersGivenOnlyAnId) {
  testing_support::Harness h;
  // Registration comes before SetMesh, which gets no bounds here. The height of 2 must therefore
  // come from the registered capsule.
  ProceduralMeshes::RegisterBounds();
  engine::GameObject& object = engine::GameObject::Create("Crate");
  auto& renderer = object.AddComponent<engine::MeshRenderer>();
  renderer.SetMesh(std::string(world::mesh_ids::kCapsule));
  EXPECT_NEAR(renderer.localBounds().size().y, 2.f, 1e-3f);
}

}  // namespace
