/*
 * Checks a bar's value handling and the way it turns to the camera. Range and value setters act at
 * once, so those tests step no frames; input that makes no sense is logged and leaves the bar as
 * it was. Facing is worked out during a frame from the camera tagged MainCamera, so those tests
 * place the objects first and then step.
 */
#include "engine/kits/bar_widget.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "tests/engine/math/math_expect.h"
#include "tests/support/harness.h"
#include "tests/support/log_capture.h"

namespace {

using engine::BarWidget;
using engine::GameObject;
using engine::Quaternion;
using engine::Vector3;

class BarWidgetTest : public ::testing::Test {
 protected:
  static BarWidget& MakeBar(Vector3 position, engine::Transform* parent = nullptr) {
    GameObject& go = GameObject::Create("bar", parent);
    // Set after parenting and in world space, so a bar under a turned parent still ends up at the
    // given point.
    go.transform().SetPosition(position);
    return go.AddComponent<BarWidget>();
  }

  testing_support::Harness h;
};

TEST_F(BarWidgetTest, ValueIsClampedIntoTheRange) {
  BarWidget& bar = MakeBar(Vector3::zero);
  struct Case {
    float set;
    float expected;
    float normalized;
  };
  const Case cases[] = {{50.f, 50.f, 0.5f},    {150.f, 100.f, 1.f}, {-5.f, 0.f, 0.f},
                        {100.f, 100.f, 1.f},   {0.f, 0.f, 0.f},     {25.f, 25.f, 0.25f},
                        {INFINITY, 100.f, 1.f}};
  // One bar runs through all the cases on its default range of 0 to 100, so 25 normalizes to 0.25.
  // Infinity is clamped like any large value; only NaN is refused, as the next test shows.
  for (const Case& c : cases) {
    bar.SetValue(c.set);
    EXPECT_FLOAT_EQ(bar.value(), c.expected) << c.set;
    EXPECT_FLOAT_EQ(bar.normalized(), c.normalized) << c.set;
  }

  bar.SetValue(80.f);
  bar.SetRange(-10.f, 10.f);
  EXPECT_FLOAT_EQ(bar.value(), 10.f) << "a new range clamps the value";
  EXPECT_FLOAT_EQ(bar.normalized(), 1.f);
  bar.SetValue(-5.f);
  // On the range -10 to 10, -5 lies 5 above the minimum out of a width of 20, which is 0.25.
  EXPECT_FLOAT_EQ(bar.normalized(), 0.25f);
}

TEST_F(BarWidgetTest, BadRangeOrValueIsLoggedAndIgnored) {
  BarWidget& bar = MakeBar(Vector3::zero);
  bar.SetValue(40.f);
  engine::test::LogCapture log;
  // An empty range, a reversed one, a NaN bound and a NaN value: each is refused with one log
  // line.
  bar.SetRange(5.f, 5.f);
  bar.SetRange(10.f, 0.f);
  bar.SetRange(0.f, NAN);
  bar.SetValue(NAN);
  EXPECT_EQ(log.lines().size(), 4u);
  EXPECT_FLOAT_EQ(bar.minValue(), 0.f);
  EXPECT_FLOAT_EQ(bar.maxValue(), 100.f);
  EXPECT_FLOAT_EQ(bar.value(), 40.f);
}

TEST_F(BarWidgetTest, FacesTheMainCameraEveryFrame) {
  GameObject& camObject = GameObject::Create("cam");
  camObject.tag = "MainCamera";
  camObject.transform().SetPosition({0.f, 10.f, -10.f});
  camObject.transform().LookAt(Vector3::zero);
  camObject.AddComponent<engine::Camera>();

  GameObject& turned = GameObject::Create("turned");
  // The third bar hangs under this tilted parent, so it matches the camera only if its world
  // rotation is set, not its local one.
  turned.transform().SetRotation(Quaternion::Euler(0.f, 120.f, 30.f));
  BarWidget* bars[] = {&MakeBar(Vector3::zero), &MakeBar({20.f, 0.f, 5.f}),
                       &MakeBar({-3.f, 2.f, 1.f}, &turned.transform())};
  // The second pass uses the camera pose set at the foot of the loop, so a bar that turned only
  // once would fail.
  for (int move = 0; move < 2; ++move) {
    h.Step();
    const engine::Transform& cam = camObject.transform();
    for (BarWidget* bar : bars) {
      const engine::Transform& t = bar->transform();
      EXPECT_TRUE(engine::test::Near(t.forward(), cam.forward()));
      EXPECT_TRUE(engine::test::Near(t.up(), cam.up()));
      // For the bar at the origin in the first pass, forward is about (0, -0.71, 0.71) and the
      // camera is at (0, 10, -10), giving about -14.1.
      EXPECT_LT(Vector3::Dot(t.forward(), cam.position() - t.position()), 0.f)
          << "the face (-Z) is on the camera's side";
    }
    camObject.transform().SetPosition({-15.f, 3.f, 8.f});
    camObject.transform().LookAt({5.f, 0.f, 0.f});
  }
}

TEST_F(BarWidgetTest, WithoutAMainCameraTheBarKeepsItsRotation) {
  // Keeps its default tag, so there is a camera but no main one. Its rotation differs from the
  // bar's, so following it would show.
  GameObject& untagged = GameObject::Create("cam");
  untagged.transform().SetRotation(Quaternion::Euler(0.f, 90.f, 0.f));
  untagged.AddComponent<engine::Camera>();
  BarWidget& bar = MakeBar(Vector3::zero);
  bar.transform().SetRotation(Quaternion::Euler(10.f, 20.f, 0.f));
  h.Step();
  EXPECT_TRUE(
      engine::test::SameRotation(bar.transform().rotation(), Quaternion::Euler(10.f, 20.f, 0.f)));
}

}  // namespace
