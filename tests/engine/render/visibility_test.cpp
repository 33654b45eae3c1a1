/*
 * Checks which renderers count as visible to the enabled cameras, and that behaviours on their
 * objects hear about changes only. A test places cameras and boxes, steps the harness so that
 * visibility is worked out, then compares isVisible and the hook counts of a probe on the same
 * object. World bounds and transform pose stamps are tested as well, since the result depends on
 * boxes following their parents. The last test compares the system with a direct frustum test of
 * each box over many frames.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/templates.h"
#include "engine/math/mathf.h"
#include "engine/render/camera.h"
#include "engine/render/frustum.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/visibility_system.h"
#include "tests/engine/math/math_expect.h"
#include "tests/support/harness.h"

namespace {

using engine::Bounds;
using engine::Camera;
using engine::GameObject;
using engine::MeshRenderer;
using engine::Quaternion;
using engine::Vector3;

/// Counts the visibility hooks its object receives.
class VisibilityProbe : public engine::Behaviour {
 public:
  void OnBecameVisible() override { ++visible; }
  void OnBecameInvisible() override { ++invisible; }
  int visible = 0;
  int invisible = 0;
};

class VisibilityTest : public ::testing::Test {
 protected:
  /// A camera at `position` looking along `forward`: 60 degrees, clip 0.3..100, 16:9 screen.
  Camera& MakeCamera(const std::string& name, Vector3 position, Vector3 forward) {
    GameObject& go = GameObject::Create(name);
    go.transform().SetPosition(position);
    go.transform().SetRotation(Quaternion::LookRotation(forward));
    Camera& camera = go.AddComponent<Camera>();
    // Only the far plane is set here; the field of view and the near plane stay as the camera
    // starts with them.
    camera.SetFarClipPlane(100.f);
    return camera;
  }

  MeshRenderer& MakeBox(const std::string& name, Vector3 position, Vector3 size) {
    GameObject& go = GameObject::Create(name);
    go.transform().SetPosition(position);
    auto& renderer = go.AddComponent<MeshRenderer>();
    // Explicit bounds spare the tests a registration. They are centred on the object, so position
    // and size alone decide where the box lies.
    renderer.SetMesh("box", Bounds(Vector3::zero, size));
    go.AddComponent<VisibilityProbe>();
    return renderer;
  }

  static VisibilityProbe& Probe(MeshRenderer& r) { return *r.GetComponent<VisibilityProbe>(); }

  testing_support::Harness h;
};

// Half the view width at 10 units for the fixture's camera.
const float kHalfWidthAt10 = 10.f * std::tan(30.f * engine::Mathf::Deg2Rad) * 1280.f / 720.f;

struct FrustumCase {
  const char* label;
  Vector3 position;
  Vector3 size;
  bool visible;
};

TEST_F(VisibilityTest, FrustumDecidesVisibility) {
  // At distance 10 the view is about 5.77 x 1.78 = 10.26 wide to each side. A unit box 2 beyond
  // that reaches in only to 11.76 and stays out, while a box of size 4 centred 1.5 beyond reaches
  // in to 9.76. In depth, a unit box at 101 starts at 100.5, past the far plane at 100, but one of
  // size 4 starts at 99.
  const FrustumCase cases[] = {
      {"in front", {0.f, 0.f, 10.f}, Vector3::one, true},
      {"behind", {0.f, 0.f, -10.f}, Vector3::one, false},
      {"beside, right", {kHalfWidthAt10 + 2.f, 0.f, 10.f}, Vector3::one, false},
      {"beside, left", {-kHalfWidthAt10 - 2.f, 0.f, 10.f}, Vector3::one, false},
      {"above", {0.f, 8.f, 10.f}, Vector3::one, false},
      {"beyond the far plane", {0.f, 0.f, 101.f}, Vector3::one, false},
      {"between the eye and the near plane", {0.f, 0.f, 0.f}, {0.2f, 0.2f, 0.2f}, false},
      {"straddling the far plane", {0.f, 0.f, 101.f}, {4.f, 4.f, 4.f}, true},
      {"straddling the right edge", {kHalfWidthAt10 + 1.5f, 0.f, 10.f}, {4.f, 4.f, 4.f}, true},
      {"enclosing the camera", {0.f, 0.f, 0.f}, {10.f, 10.f, 10.f}, true},
  };
  MakeCamera("cam", Vector3::zero, Vector3::forward);
  for (const FrustumCase& c : cases) {
    MeshRenderer& r = MakeBox(c.label, c.position, c.size);
    h.Step();
    EXPECT_EQ(r.isVisible(), c.visible) << c.label;
    EXPECT_EQ(Probe(r).visible, c.visible ? 1 : 0) << c.label;
    // A renderer starts out as not visible, so one that is never seen gets no invisible hook
    // either.
    EXPECT_EQ(Probe(r).invisible, 0) << c.label;
    engine::Destroy(r.gameObject());
    h.Step();
  }
}

TEST_F(VisibilityTest, HooksFireOncePerChange) {
  MakeCamera("cam", Vector3::zero, Vector3::forward);
  MeshRenderer& r = MakeBox("box", {0.f, 0.f, 10.f}, Vector3::one);
  VisibilityProbe& probe = Probe(r);
  // Several steps without a change show that the hook follows the change and not the frame.
  h.Step(3);
  EXPECT_EQ(probe.visible, 1);
  EXPECT_EQ(probe.invisible, 0);

  r.transform().SetPosition({0.f, 0.f, -10.f});
  h.Step(3);
  EXPECT_FALSE(r.isVisible());
  EXPECT_EQ(probe.visible, 1);
  EXPECT_EQ(probe.invisible, 1);

  r.transform().SetPosition({0.f, 0.f, 20.f});
  h.Step(3);
  EXPECT_TRUE(r.isVisible());
  EXPECT_EQ(probe.visible, 2);
  EXPECT_EQ(probe.invisible, 1);
}

TEST_F(VisibilityTest, DisabledOrDeactivatedRendererTurnsInvisibleOnce) {
  MakeCamera("cam", Vector3::zero, Vector3::forward);
  MeshRenderer& r = MakeBox("box", {0.f, 0.f, 10.f}, Vector3::one);
  VisibilityProbe& probe = Probe(r);
  h.Step();
  ASSERT_TRUE(r.isVisible());

  r.SetEnabled(false);
  // No step has run since the call, so the flag must account for the disabled state by itself and
  // not wait for the next visibility pass.
  EXPECT_FALSE(r.isVisible()) << "reads invisible at once";
  h.Step(3);
  EXPECT_EQ(probe.invisible, 1);
  r.SetEnabled(true);
  h.Step();
  EXPECT_TRUE(r.isVisible());
  EXPECT_EQ(probe.visible, 2);

  r.gameObject().SetActive(false);
  EXPECT_FALSE(r.isVisible());
  h.Step(3);
  EXPECT_EQ(probe.invisible, 2) << "delivered to the inactive object's behaviours, once";
  r.gameObject().SetActive(true);
  h.Step();
  EXPECT_EQ(probe.visible, 3);
}

TEST_F(VisibilityTest, DestroyingTheRendererTellsTheObjectsBehaviours) {
  MakeCamera("cam", Vector3::zero, Vector3::forward);
  MeshRenderer& r = MakeBox("box", {0.f, 0.f, 10.f}, Vector3::one);
  VisibilityProbe& probe = Probe(r);
  h.Step();
  // Only the component is destroyed, not its object, so the probe lives on to receive the hook and
  // the reference to it stays valid.
  engine::Destroy(r);
  h.Step(2);
  EXPECT_EQ(probe.invisible, 1);
  EXPECT_TRUE(h.runtime().System<engine::VisibilitySystem>().renderers().empty());
}

TEST_F(VisibilityTest, WithoutAnEnabledCameraNothingIsVisible) {
  MeshRenderer& r = MakeBox("box", {0.f, 0.f, 10.f}, Vector3::one);
  h.Step(2);
  EXPECT_FALSE(r.isVisible());
  EXPECT_EQ(Probe(r).visible, 0);

  Camera& camera = MakeCamera("cam", Vector3::zero, Vector3::forward);
  h.Step();
  EXPECT_TRUE(r.isVisible());
  camera.SetEnabled(false);
  h.Step();
  EXPECT_FALSE(r.isVisible());
  camera.SetEnabled(true);
  h.Step();
  camera.gameObject().SetActive(false);
  h.Step();
  EXPECT_FALSE(r.isVisible());
  // The two visible hooks come from the new camera and from enabling it again; the two invisible
  // ones from disabling it and from deactivating its object.
  EXPECT_EQ(Probe(r).visible, 2);
  EXPECT_EQ(Probe(r).invisible, 2);
}

TEST_F(VisibilityTest, AnyOfTwoCamerasMakesARendererVisible) {
  Camera& front = MakeCamera("front", Vector3::zero, Vector3::forward);
  Camera& back = MakeCamera("back", Vector3::zero, Vector3::back);
  MeshRenderer& ahead = MakeBox("ahead", {0.f, 0.f, 10.f}, Vector3::one);
  MeshRenderer& behind = MakeBox("behind", {0.f, 0.f, -10.f}, Vector3::one);
  // Seen by both: one camera more must not count as a second change.
  MeshRenderer& both = MakeBox("both", Vector3::zero, {30.f, 30.f, 30.f});
  h.Step();
  EXPECT_TRUE(ahead.isVisible());
  EXPECT_TRUE(behind.isVisible());
  EXPECT_TRUE(both.isVisible());

  back.SetEnabled(false);
  h.Step();
  EXPECT_TRUE(ahead.isVisible());
  EXPECT_FALSE(behind.isVisible());
  EXPECT_TRUE(both.isVisible());

  // The cameras swap within one frame, with no step in between. The big box is seen by one before
  // and by the other after, so it must get no hook at all.
  front.SetEnabled(false);
  back.SetEnabled(true);
  h.Step();
  EXPECT_FALSE(ahead.isVisible());
  EXPECT_TRUE(behind.isVisible());
  EXPECT_EQ(Probe(both).visible, 1);
  EXPECT_EQ(Probe(both).invisible, 0);
}

TEST_F(VisibilityTest, CameraSeesOnlyLayersInItsCullingMask) {
  Camera& camera = MakeCamera("cam", Vector3::zero, Vector3::forward);
  // The mask has all bits set but bit 8. Both boxes sit at the same place, so only the layer can
  // tell them apart.
  camera.cullingMask = ~(1 << 8);
  MeshRenderer& hidden = MakeBox("hidden", {0.f, 0.f, 10.f}, Vector3::one);
  hidden.gameObject().layer = 8;
  MeshRenderer& shown = MakeBox("shown", {0.f, 0.f, 10.f}, Vector3::one);
  h.Step();
  EXPECT_FALSE(hidden.isVisible());
  EXPECT_TRUE(shown.isVisible());
}

TEST_F(VisibilityTest, WorldBoundsFollowTheParentChain) {
  GameObject& parent = GameObject::Create("parent");
  parent.transform().SetPosition({5.f, 0.f, 0.f});
  parent.transform().SetRotation(Quaternion::Euler(0.f, 90.f, 0.f));  // local +Z -> world +X
  parent.transform().SetLocalScale({2.f, 2.f, 2.f});
  GameObject& child = GameObject::Create("child", &parent.transform());
  auto& r = child.AddComponent<MeshRenderer>();
  r.SetMesh("slab", Bounds({0.f, 0.f, 1.f}, {1.f, 2.f, 4.f}));
  const Bounds world = r.bounds();
  // The local centre at z 1 is doubled by the scale, turned onto +X and moved by 5, giving x 7.
  // The size (1, 2, 4) doubles to (2, 4, 8), and the quarter turn swaps x and z.
  EXPECT_TRUE(engine::test::Near(world.center, {7.f, 0.f, 0.f}));
  EXPECT_TRUE(engine::test::Near(world.size(), {8.f, 4.f, 2.f}));

  // The box is kept between calls: each change along the chain must still show.
  parent.transform().SetPosition({-5.f, 0.f, 0.f});
  EXPECT_TRUE(engine::test::Near(r.bounds().center, {-3.f, 0.f, 0.f}));
  parent.transform().SetLocalScale(Vector3::one);
  EXPECT_TRUE(engine::test::Near(r.bounds().size(), {4.f, 2.f, 1.f}));
  child.transform().SetLocalPosition({0.f, 3.f, 0.f});
  // With the scale back at 1 the centre lies 1 along +X from the parent: -5 + 1 = -4, raised by
  // the child's own 3.
  EXPECT_TRUE(engine::test::Near(r.bounds().center, {-4.f, 3.f, 0.f}));
  // Passing false keeps the local pose instead of the world pose, so the child lands at (0, 3, 0)
  // unrotated and the centre is again 1 along +Z.
  child.transform().SetParent(nullptr, false);
  EXPECT_TRUE(engine::test::Near(r.bounds().center, {0.f, 3.f, 1.f}));
  // The id is the same as before and only the bounds differ, so a kept box must not be reused just
  // because the mesh name matches.
  r.SetMesh("slab", Bounds({0.f, 0.f, 0.f}, {1.f, 2.f, 4.f}));
  EXPECT_TRUE(engine::test::Near(r.bounds().center, {0.f, 3.f, 0.f}));
}

// The stamp lets a user of a pose notice that it is out of date without comparing matrices, so it
// must grow for a change to the leaf or to any ancestor.
TEST(TransformStampTest, MovesOnForEveryChangeAlongTheChainAndOnlyThen) {
  testing_support::Harness h;
  engine::Transform& root = GameObject::Create("root").transform();
  engine::Transform& mid = GameObject::Create("mid", &root).transform();
  engine::Transform& leaf = GameObject::Create("leaf", &mid).transform();
  engine::Transform& other = GameObject::Create("other").transform();
  // The entries run in order and build on each other: the leaf starts under mid, moves under other
  // and ends without a parent.
  const std::function<void()> changes[] = {
      [&] {
        leaf.SetLocalPosition({1.f, 0.f, 0.f});
      },
      [&] { mid.SetLocalRotation(Quaternion::Euler(0.f, 30.f, 0.f)); },
      [&] {
        root.SetLocalScale({2.f, 2.f, 2.f});
      },
      [&] {
        root.Translate({0.f, 1.f, 0.f});
      },
      [&] {
        mid.Rotate({0.f, 10.f, 0.f});
      },
      [&] { leaf.SetParent(&other); },
      [&] {
        // This moves the leaf only because the entry before has made other its parent.
        other.SetPosition({3.f, 0.f, 0.f});
      },
      [&] { leaf.SetParent(nullptr); },
  };
  for (size_t i = 0; i < std::size(changes); ++i) {
    const uint64_t before = leaf.poseStamp();
    changes[i]();
    EXPECT_GT(leaf.poseStamp(), before) << "change " << i;
  }
  const uint64_t still = leaf.poseStamp();
  // Writing back the value already held is no change, so the stamp must stay put.
  leaf.SetLocalPosition(leaf.localPosition());
  leaf.SetLocalRotation(leaf.localRotation());
  mid.SetPosition({9.f, 9.f, 9.f});  // no longer its parent
  EXPECT_EQ(leaf.poseStamp(), still);
}

TEST_F(VisibilityTest, HookMayDisableAnotherRendererSafely) {
  // A behaviour that hides its sibling object as soon as it becomes visible.
  class Hider : public engine::Behaviour {
   public:
    void OnBecameVisible() override {
      // Get gives null when there is no renderer to reach, so the hook then does nothing.
      if (auto* other = target.Get()) other->SetEnabled(false);
    }
    engine::Ref<MeshRenderer> target;
  };
  MakeCamera("cam", Vector3::zero, Vector3::forward);
  MeshRenderer& first = MakeBox("first", {0.f, 0.f, 10.f}, Vector3::one);
  MeshRenderer& second = MakeBox("second", {1.f, 0.f, 10.f}, Vector3::one);
  first.gameObject().AddComponent<Hider>().target = &second;
  // Both boxes come into view in this step, and the hook of the first disables the second while
  // changes are being handed out.
  h.Step();
  EXPECT_FALSE(second.isVisible());
  h.Step();
  // After the second step the hooks still come in a pair: the second box was told once that it
  // appeared and once that it vanished.
  EXPECT_EQ(Probe(second).visible, 1);
  EXPECT_EQ(Probe(second).invisible, 1);
}

// Still renderers are settled a cell at a time: whatever the camera does, each one must read
// as its own box against the frustum says, and one that starts moving must keep up.
TEST_F(VisibilityTest, StillRenderersInCellsMatchTheirOwnBoxTest) {
  Camera& camera = MakeCamera("cam", {0.f, 2.f, 0.f}, Vector3::forward);
  std::vector<MeshRenderer*> boxes;
  // This makes 13 x 13 = 169 boxes, 15 apart, from -90 to 90 on both axes. Adding 100 keeps the
  // remainder from going negative, as the lowest sum is -42 - 18 + 100 = 40. The sizes are 0, 9,
  // 18, 27 or 36; x 1 and z 0 give 107 % 5 = 2, so 18.
  for (int x = -6; x <= 6; ++x) {
    for (int z = -6; z <= 6; ++z) {
      // Sizes from a point to bigger than a cell, so cells' boxes overhang their squares.
      const float size = 0.f + static_cast<float>((x * 7 + z * 3 + 100) % 5) * 9.f;
      boxes.push_back(&MakeBox("b", {x * 15.f, 0.f, z * 15.f}, {size, size, size}));
    }
  }
  // Index 40 is 3 x 13 + 1, the box at x -3 and z -5, which starts at (-45, 0, -75) with size 36.
  MeshRenderer& walker = *boxes[40];
  for (int frame = 0; frame < 48; ++frame) {
    // 48 frames of 7.5 degrees make one full turn, while the camera stays 20 units from the middle
    // of the grid, measured along the ground.
    const float yaw = static_cast<float>(frame) * 7.5f;
    camera.transform().SetRotation(Quaternion::Euler({10.f, yaw, 0.f}));
    camera.transform().SetPosition({std::sin(yaw) * 20.f, 2.f, std::cos(yaw) * 20.f});
    // The walker rests for 24 frames, long enough to be settled as still, then jumps to x -8 and
    // goes on by 3 units a frame.
    if (frame >= 24) walker.transform().SetPosition({frame * 3.f - 80.f, 0.f, 10.f});
    // One box is off for frames 30 to 35 and must drop out and come back although it has not
    // moved.
    if (frame == 30) boxes[7]->SetEnabled(false);
    if (frame == 36) boxes[7]->SetEnabled(true);
    h.Step();
    // The frustum is taken after the step and nothing moves in between, so it matches the poses
    // that the step worked with.
    const engine::Frustum frustum = camera.CalculateFrustum();
    for (size_t i = 0; i < boxes.size(); ++i) {
      const bool expected = boxes[i]->enabled() && frustum.Intersects(boxes[i]->bounds());
      // The assertion ends the test at the first mismatch, which keeps one fault from being
      // reported for up to 169 boxes in 48 frames.
      ASSERT_EQ(boxes[i]->isVisible(), expected) << "box " << i << ", frame " << frame;
    }
  }
  // Without this the walker could match in all frames merely by being out of view throughout.
  EXPECT_GT(Probe(walker).visible, 0);
}

}  // namespace
