#include "engine/kits/joystick.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/ui/rect_transform.h"
#include "tests/engine/ui/ui_fixture.h"

namespace {

using engine::Vector2;

void ExpectAxis(Vector2 actual, Vector2 expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-4f);
  EXPECT_NEAR(actual.y, expected.y, 1e-4f);
}

class JoystickTest : public ui_test::UiFixture {
 protected:
  JoystickTest() : stick(engine::Joystick::Create("Stick", root(), {300, 300})) {
    stick.onDragStart.Add([this](Vector2 a) { starts.push_back(a); });
    stick.onDrag.Add([this](Vector2 a) { drags.push_back(a); });
    stick.onDragEnd.Add([this](Vector2 a) { ends.push_back(a); });
  }
  engine::Joystick& stick;
  std::vector<Vector2> starts, drags, ends;
};

TEST_F(JoystickTest, AxisIsOffsetOverRadiusClampedToTheUnitCircle) {
  struct Case {
    Vector2 fed, expected;
  };
  const Case cases[] = {
      {{0.5f, 0}, {0.5f, 0}}, {{0, -1}, {0, -1}},           {{3, 4}, {0.6f, 0.8f}},
      {{-2, 0}, {-1, 0}},     {{0.3f, 0.4f}, {0.3f, 0.4f}},
  };
  const Vector2 centre = h.WidgetCenter("Stick");
  for (const Case& c : cases) {
    // Fed as a screen point: 150 px radius around the centre, even past the box edge.
    ExpectAxis(stick.AxisAt(centre + c.fed * 150.f), c.expected);
  }
  ASSERT_TRUE(h.DragJoystick({3, 4}, 3));
  ExpectAxis(stick.axis(), {0.6f, 0.8f});
  EXPECT_NEAR(stick.axis().magnitude(), 1.f, 1e-5f);
  // The handle travels with the axis.
  ExpectAxis(stick.handle->anchoredPosition(), Vector2(0.6f, 0.8f) * 150.f);
  h.ReleaseJoystick();
}

TEST_F(JoystickTest, DragRaisesStartMovesAndOneEnd) {
  ASSERT_TRUE(h.DragJoystick("Stick", {0.5f, 0}, 4));
  EXPECT_TRUE(stick.isDragging());
  ASSERT_EQ(starts.size(), 1u);
  ExpectAxis(starts[0], {0, 0});
  ASSERT_EQ(drags.size(), 1u);  // it moved once, then held still
  ExpectAxis(drags[0], {0.5f, 0});
  ASSERT_TRUE(h.DragJoystick("Stick", {0, 1}, 1));
  ExpectAxis(drags.back(), {0, 1});
  h.ReleaseJoystick();
  ASSERT_EQ(ends.size(), 1u);
  ExpectAxis(ends[0], {0, 1});
  EXPECT_FALSE(stick.isDragging());
  ExpectAxis(stick.axis(), {0, 0});
  ExpectAxis(stick.handle->anchoredPosition(), {0, 0});
}

TEST_F(JoystickTest, EndDragEndsOnceAndIgnoresTheStillDownFinger) {
  ASSERT_TRUE(h.DragJoystick({-1, 0}, 2));
  stick.EndDrag();
  stick.EndDrag();
  ASSERT_EQ(ends.size(), 1u);
  ExpectAxis(ends[0], {-1, 0});
  EXPECT_FALSE(stick.isDragging());
  // The same finger keeps moving and lifts: nothing more.
  EXPECT_FALSE(h.DragJoystick({0, 1}, 3));
  h.ReleaseJoystick();
  EXPECT_EQ(drags.size(), 1u);
  EXPECT_EQ(ends.size(), 1u);
  ExpectAxis(stick.axis(), {0, 0});
  // A new touch starts a new drag.
  EXPECT_TRUE(h.DragJoystick({0, 1}, 2));
  EXPECT_EQ(starts.size(), 2u);
  h.ReleaseJoystick();
}

TEST_F(JoystickTest, SecondFingerAndPressesOutsideAreIgnored) {
  ASSERT_TRUE(h.DragJoystick({1, 0}, 2));
  // Another finger lands on the stick and moves: the first one keeps control.
  auto& input = h.runtime().input();
  const Vector2 centre = h.WidgetCenter("Stick");
  input.SetPointer(9, centre, true);
  h.Step();
  input.SetPointer(9, centre + Vector2(0, -100), true);
  h.Step();
  input.SetPointer(9, centre + Vector2(0, -100), false);
  h.Step();
  ExpectAxis(stick.axis(), {1, 0});
  EXPECT_EQ(starts.size(), 1u);
  EXPECT_TRUE(ends.empty());
  h.ReleaseJoystick();

  // A press outside the box never starts a drag, even when it moves over the stick.
  input.SetPointer(5, {10, 10}, true);
  h.Step();
  input.SetPointer(5, centre, true);
  h.Step();
  EXPECT_FALSE(stick.isDragging());
  EXPECT_EQ(starts.size(), 1u);
  input.SetPointer(5, centre, false);
  h.Step();
}

TEST_F(JoystickTest, DeadZoneAndHidingMidDrag) {
  stick.deadZone = 0.2f;
  ASSERT_TRUE(h.DragJoystick({0.1f, 0.1f}, 2));
  ExpectAxis(stick.axis(), {0, 0});
  h.DragJoystick({0.5f, 0}, 1);
  ExpectAxis(stick.axis(), {0.5f, 0});
  stick.gameObject().SetActive(false);  // a hidden stick must not keep the player walking
  ASSERT_EQ(ends.size(), 1u);
  ExpectAxis(ends[0], {0.5f, 0});
  EXPECT_FALSE(stick.isDragging());
  h.ReleaseJoystick();
}

}  // namespace
