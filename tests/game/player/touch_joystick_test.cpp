/*
 * Drives an on-screen stick with one simulated finger and checks the thumb position, axis, force
 * and angle that result. A drag leaves the finger down, so each test lifts it before dragging
 * again.
 */
#include "game/player/touch_joystick.h"

#include <gtest/gtest.h>

#include <cmath>

#include "game/player/virtual_input.h"
#include "tests/game/player/touch_joystick_fixture.h"

namespace game_test {
namespace {

using engine::Vector2;
using engine::Vector3;
using game::VirtualInput;

TEST_F(TouchJoystickTest, ThumbFollowsTheFingerWithinTheRadiusAndDropsBackOnRelease) {
  ASSERT_NEAR(stick->radius, 100.f, 1e-3f);
  Drag({0.f, 250.f});  // far past the rim
  EXPECT_TRUE(stick->thumbDrag);
  ExpectAxis(stick->RawAxis(), {0.f, 1.f});
  // The 250 pixel pull is cut to the 100 pixel radius: the thumb stops at the rim and the axis at
  // length 1.
  ExpectAxis(stick->thumb->anchoredPosition(), stick->thumbStartPosition + Vector2{0.f, 100.f});
  EXPECT_NEAR(stick->GetForce(), 1.f, 1e-4f);

  Lift();
  EXPECT_FALSE(stick->thumbDrag);
  ExpectAxis(stick->Axis(), {0.f, 0.f});
  ExpectAxis(stick->RawAxis(), {0.f, 0.f});
  ExpectAxis(stick->thumb->anchoredPosition(), stick->thumbStartPosition);
  EXPECT_EQ(stick->GetAngleRad(), 0.f);
}

TEST_F(TouchJoystickTest, OutputCurvesShapeTheForceAndKeepTheDirection) {
  struct Case {
    game::TouchJoystick::ForceType type;
    float deflection;  // of the radius
    float force;
  };
  const Case cases[] = {
      {game::TouchJoystick::kLinear, 0.5f, 0.5f},
      {game::TouchJoystick::kCubic, 0.5f, 0.25f},
      {game::TouchJoystick::kCubic, 1.f, 1.f},
      {game::TouchJoystick::kExp, 1.f, 1.f},
      {game::TouchJoystick::kExp, 0.5f, (std::exp(0.5f) - 1.f) / (std::exp(1.f) - 1.f)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.type << " at " << c.deflection);
    stick->forceType = c.type;
    // The direction has length 1 (0.36 + 0.64), so a deflection of 0.5 with a radius of 100 puts
    // the finger at (-30, 40), 50 pixels out.
    Drag(Vector2{-0.6f, 0.8f} * (c.deflection * stick->radius));
    EXPECT_NEAR(stick->GetForce(), c.force, 1e-4f);
    ExpectAxis(stick->Axis(), Vector2{-0.6f, 0.8f} * c.force);
    Lift();
  }
}

TEST_F(TouchJoystickTest, ABackwardThumbGivesABackwardAxis) {
  Drag({0.f, -50.f});
  ExpectAxis(stick->Axis(), {0.f, -0.5f});
  // Straight back is half a turn, which can read as plus or minus pi, so the sign is dropped.
  EXPECT_NEAR(std::abs(stick->GetAngleRad()), kPi, 1e-4f);
  Lift();
  Drag({-50.f, -50.f});
  EXPECT_NEAR(stick->GetAngleRad(), -0.75f * kPi, 1e-4f);
  EXPECT_LT(stick->Axis().x, 0.f);
  EXPECT_LT(stick->Axis().y, 0.f);
  Lift();
}

}  // namespace
}  // namespace game_test
