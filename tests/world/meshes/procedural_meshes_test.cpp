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

// Positions set the vertex count, and normals and colors must match it so that one index reads all
// of them. Glow may instead be empty, meaning the mesh has none. A failed ASSERT ends the whole
// test at that mesh, while a failed EXPECT lets the remaining checks run.
TEST(ProceduralMeshesTest, EveryMeshIsWellFormed) {
  // With no ids the loop below would pass without having checked a single mesh.
  ASSERT_FALSE(ProceduralMeshes::Ids().empty());
  for (std::string_view id : ProceduralMeshes::Ids()) {
    SCOPED_TRACE(std::string(id));
    const MeshData* mesh = ProceduralMeshes::Find(id);
    ASSERT_NE(mesh, nullptr);
    ASSERT_FALSE(mesh->positions.empty());
    EXPECT_EQ(mesh->normals.size(), mesh->positions.size());
    EXPECT_EQ(mesh->colors.size(), mesh->positions.size());
    if (!mesh->glow.empty()) {
      EXPECT_EQ(mesh->glow.size(), mesh->positions.size());
    }
    for (float g : mesh->glow) ASSERT_TRUE(g >= 0.f && g <= 1.f) << g;
    // Indices are read in threes, one triangle each, so a count of 7 would leave a stray index and
    // fail.
    ASSERT_EQ(mesh->indices.size() % 3, 0u);
    // Strictly less, since an index equal to the vertex count already points one past the end.
    for (uint32_t i : mesh->indices) ASSERT_LT(i, mesh->positions.size());
    for (const engine::Vector3& n : mesh->normals) ASSERT_NEAR(n.magnitude(), 1.f, 1e-4f);
  }
}

TEST(ProceduralMeshesTest, TheDrawnFromCollidersAndUnknownIdsHaveNoMesh) {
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
  // Sizes are full extents, not halves: the capsule's height of 2 about a centre of 0 spans y from
  // -1 to 1. The cone is the exception in its centre, which at 0.5 with a height of 1 puts its
  // base on y = 0.
  const Case cases[] = {{world::mesh_ids::kBox, {1.f, 1.f, 1.f}, {0.f, 0.f, 0.f}},
                        {world::mesh_ids::kSphere, {1.f, 1.f, 1.f}, {0.f, 0.f, 0.f}},
                        {world::mesh_ids::kCapsule, {1.f, 2.f, 1.f}, {0.f, 0.f, 0.f}},
                        {world::mesh_ids::kCone, {1.f, 1.f, 1.f}, {0.f, 0.5f, 0.f}},
                        {world::mesh_ids::kCylinder, {1.f, 2.f, 1.f}, {0.f, 0.f, 0.f}},
                        // Fills the unit box its collider is, and never pokes out of it.
                        {world::mesh_ids::kStoneBlock, {1.f, 1.f, 1.f}, {0.f, 0.f, 0.f}}};
  for (const Case& c : cases) {
    const engine::Bounds b = ProceduralMeshes::Find(c.id)->bounds();
    for (int a = 0; a < 3; ++a) {
      EXPECT_NEAR(b.size()[a], c.size[a], 1e-3f) << c.id << " axis " << a;
      EXPECT_NEAR(b.center[a], c.centre[a], 1e-3f) << c.id << " axis " << a;
    }
  }
  // Every tree species stands on its origin, about as tall as the others, its crown wider than
  // its trunk's foot.
  for (std::string_view id : {world::mesh_ids::kTreeConifer, world::mesh_ids::kTreeBroadleaf,
                              world::mesh_ids::kTreeBirch, world::mesh_ids::kTreePine}) {
    const engine::Bounds tree = ProceduralMeshes::Find(id)->bounds();
    EXPECT_NEAR(tree.min().y, 0.f, 1e-3f) << id;
    EXPECT_GT(tree.size().y, 6.f) << id;
    EXPECT_LT(tree.size().y, 9.f) << id;
    EXPECT_GT(tree.size().x, 1.5f) << id;
  }
  // The bonfire stands on its origin and fits the box its scene gives it.
  const engine::Bounds fire = ProceduralMeshes::Find(world::mesh_ids::kBonfire)->bounds();
  // The foot may be off by 0.02 either way here, a wider allowance than the 0.001 given to the
  // trees.
  EXPECT_NEAR(fire.min().y, 0.f, 0.02f);
  EXPECT_LE(fire.size().x, 1.75f);
  EXPECT_LE(fire.size().y, 1.5f);
}

// In a convex shape the line from the centre to a surface point leans the same way as the outward
// normal there, so their dot product is positive. For the unit box's corner (0.5, 0.5, 0.5) with
// normal (1, 0, 0) it is 0.5, and a flipped normal would give -0.5.
TEST(ProceduralMeshesTest, ConvexShapesFaceOutwards) {
  // The lighting reads normals as pointing out of the surface.
  for (std::string_view id :
       {world::mesh_ids::kBox, world::mesh_ids::kSphere, world::mesh_ids::kCapsule,
        world::mesh_ids::kCylinder, world::mesh_ids::kRock, world::mesh_ids::kStoneBlock}) {
    const MeshData& mesh = *ProceduralMeshes::Find(id);
    const engine::Vector3 centre = mesh.bounds().center;
    for (size_t i = 0; i < mesh.positions.size(); ++i) {
      const engine::Vector3 out = mesh.positions[i] - centre;
      // A vertex at the centre has no outward direction, and its dot product of about 0 would fail
      // the check for no good reason.
      if (out.magnitude() < 1e-4f) continue;
      ASSERT_GT(engine::Vector3::Dot(out, mesh.normals[i]), 0.f) << id << " vertex " << i;
    }
  }
}

// The renderer is handed a string and no geometry, so the capsule's height of 2 can only come from
// the bounds registered under that id beforehand.
TEST(ProceduralMeshesTest, RegisteredBoundsReachRenderersGivenOnlyAnId) {
  testing_support::Harness h;
  ProceduralMeshes::RegisterBounds();
  engine::GameObject& object = engine::GameObject::Create("Crate");
  auto& renderer = object.AddComponent<engine::MeshRenderer>();
  renderer.SetMesh(std::string(world::mesh_ids::kCapsule));
  EXPECT_NEAR(renderer.localBounds().size().y, 2.f, 1e-3f);
}

TEST(ProceduralMeshesTest, OnlyTheFireGlows) {
  const MeshData& fire = *ProceduralMeshes::Find(world::mesh_ids::kBonfire);
  ASSERT_EQ(fire.glow.size(), fire.positions.size());
  size_t top = 0;
  size_t outermost = 0;
  for (size_t i = 0; i < fire.positions.size(); ++i) {
    if (fire.positions[i].y > fire.positions[top].y) top = i;
    // Distance from the vertical axis, leaving height out, so a high flame near the middle does
    // not count as far out.
    auto across = [&](size_t k) { return std::hypot(fire.positions[k].x, fire.positions[k].z); };
    if (across(i) > across(outermost)) outermost = i;
  }
  EXPECT_EQ(fire.GlowAt(top), 1.f);        // a flame's tip
  EXPECT_EQ(fire.GlowAt(outermost), 0.f);  // a stone of the ring
  EXPECT_TRUE(ProceduralMeshes::Find(world::mesh_ids::kBigCat)->glow.empty());
  // Joining a glowing part to a plain mesh keeps each vertex's own glow.
  MeshData joined = ProceduralMeshes::Box(engine::Vector3::one);
  // Taken before anything is appended, this count is also the index of the first vertex the next
  // part adds. With n vertices to a box, the first holds 0 to n - 1 and the glowing one starts at
  // n.
  const size_t plain = joined.positions.size();
  ProceduralMeshes::Append(joined, ProceduralMeshes::Box(engine::Vector3::one), {2.f, 0.f, 0.f},
                           engine::Quaternion::identity, 0.5f);
  // No glow is passed for this part, yet the joined list must still grow with it, or it would end
  // up shorter than the positions.
  ProceduralMeshes::Append(joined, ProceduralMeshes::Box(engine::Vector3::one), {4.f, 0.f, 0.f},
                           engine::Quaternion::identity);
  ASSERT_EQ(joined.glow.size(), joined.positions.size());
  EXPECT_EQ(joined.GlowAt(0), 0.f);
  EXPECT_EQ(joined.GlowAt(plain), 0.5f);
  EXPECT_EQ(joined.GlowAt(joined.positions.size() - 1), 0.f);
}

}  // namespace
