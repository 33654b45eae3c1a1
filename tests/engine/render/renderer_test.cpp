/*
 * Checks how a mesh renderer manages its materials and its local bounds. Reading a material
 * through material() or materials() gives the renderer instances of its own, which then stand in
 * its shared slots, while other users of the original keep theirs. Setting a mesh takes its bounds
 * from the MeshBounds registry or from the caller.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/game_object.h"
#include "engine/render/mesh_bounds.h"
#include "engine/render/mesh_renderer.h"
#include "tests/engine/math/math_expect.h"
#include "tests/support/harness.h"
#include "tests/support/log_capture.h"

namespace {

using engine::Bounds;
using engine::Color;
using engine::GameObject;
using engine::Material;
using engine::MeshRenderer;
using engine::Vector3;

class RendererTest : public ::testing::Test {
 protected:
  // The registry is reached through static calls and does not belong to the harness, so it is
  // emptied here to keep one test's meshes out of the next.
  void TearDown() override { engine::MeshBounds::Clear(); }

  static MeshRenderer& MakeRenderer(const char* name) {
    return GameObject::Create(name).AddComponent<MeshRenderer>();
  }

  testing_support::Harness h;
};

TEST_F(RendererTest, MaterialMakesAnOwnInstanceOnceAndLeavesTheSharedOneAlone) {
  auto bark = std::make_shared<Material>("Bark");
  MeshRenderer& a = MakeRenderer("a");
  MeshRenderer& b = MakeRenderer("b");
  a.SetSharedMaterial(bark);
  b.SetSharedMaterial(bark);

  a.material().color = Color::red;
  EXPECT_EQ(bark->color, Color::white) << "the shared material is untouched";
  EXPECT_EQ(b.sharedMaterial(), bark);
  EXPECT_EQ(a.sharedMaterial()->color, Color::red);
  EXPECT_EQ(a.material().name, "Bark (Instance)");
  EXPECT_EQ(&a.material(), a.sharedMaterial().get()) << "one instance, made once";

  a.SetSharedMaterial(bark);
  EXPECT_EQ(a.sharedMaterial(), bark) << "assigning a shared material drops the instance";
  // The slot holds bark again, so this access must make a second instance; otherwise the blue
  // would land on the shared material.
  a.material().color = Color::blue;
  EXPECT_EQ(bark->color, Color::white);
}

TEST_F(RendererTest, MaterialsInstancesEverySlotAndFillsAnEmptyOne) {
  auto coat = std::make_shared<Material>("Coat");
  MeshRenderer& r = MakeRenderer("r");
  // The same material fills two slots, to show that instances are made per slot and not per
  // distinct material.
  r.SetSharedMaterials({coat, nullptr, coat});
  const auto& own = r.materials();
  ASSERT_EQ(own.size(), 3u);
  for (const auto& m : own) {
    ASSERT_NE(m, nullptr);
    EXPECT_NE(m, coat);
  }
  EXPECT_NE(own[0], own[2]) << "each slot gets its own instance";
  EXPECT_EQ(own[1]->color, Color::white);

  MeshRenderer& bare = MakeRenderer("bare");
  EXPECT_EQ(bare.sharedMaterial(), nullptr);
  // The renderer has no material slot yet; asking for its material creates one.
  bare.material().mainTexture = "fur";
  ASSERT_EQ(bare.sharedMaterials().size(), 1u);
  EXPECT_EQ(bare.sharedMaterial()->mainTexture, "fur");
}

TEST_F(RendererTest, MeshIdTakesRegisteredBoundsAndWarnsWhenUnknown) {
  engine::MeshBounds::Register("rock", Bounds({0.f, 0.5f, 0.f}, {2.f, 1.f, 2.f}));
  MeshRenderer& r = MakeRenderer("r");
  r.SetMesh("rock");
  EXPECT_EQ(r.meshId(), "rock");
  EXPECT_EQ(r.localBounds(), Bounds({0.f, 0.5f, 0.f}, {2.f, 1.f, 2.f}));

  engine::test::LogCapture log;
  // An unregistered id gives one warning and default bounds instead of keeping those of the rock.
  r.SetMesh("nothing");
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_EQ(log.lines()[0].level, engine::LogLevel::kWarning);
  EXPECT_EQ(r.localBounds(), Bounds()) << "stale bounds of the previous mesh are dropped";

  r.SetMesh("procedural", Bounds(Vector3::zero, {3.f, 3.f, 3.f}));
  EXPECT_EQ(log.lines().size(), 1u) << "explicit bounds need no registration";
  EXPECT_TRUE(engine::test::Near(r.bounds().size(), {3.f, 3.f, 3.f}));
}

}  // namespace
