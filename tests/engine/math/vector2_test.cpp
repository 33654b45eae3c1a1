/*
 * Tests the 2D vector helpers against values worked out by hand, from signed angles to damped
 * motion.
 */
#include "engine/math/vector2.h"

#include <gtest/gtest.h>

#include "engine/math/mathf.h"
#include "tests/engine/math/math_expect.h"

namespace engine {
namespace {

using test::Near;

TEST(Vector2Test, SignedAngleIsPositiveCounterClockwise) {
  EXPECT_NEAR(Vector2::SignedAngle(Vector2::right, Vector2::up), 90.f, 1e-3f);
  EXPECT_NEAR(Vector2::SignedAngle(Vector2::up, Vector2::right), -90.f, 1e-3f);
  // The target lies 225 degrees counterclockwise, so the shorter turn of -135 is reported.
  EXPECT_NEAR(Vector2::SignedAngle(Vector2::right, Vector2(-1, -1)), -135.f, 1e-3f);
  // A zero vector has no direction, and its angle is defined as exactly 0.
  EXPECT_EQ(Vector2::SignedAngle(Vector2::zero, Vector2::up), 0.f);
  EXPECT_NEAR(Vector2::Angle(Vector2::right, Vector2::left), 180.f, 1e-3f);
}

TEST(Vector2Test, BasicHelpers) {
  EXPECT_TRUE(Near(Vector2(3, 4).normalized(), Vector2(0.6f, 0.8f)));
  // Vectors this short normalise to zero instead of having their rounding noise blown up.
  EXPECT_TRUE(Near(Vector2(1e-6f, 0).normalized(), Vector2::zero));
  EXPECT_FLOAT_EQ(Vector2(3, 4).magnitude(), 5.f);
  EXPECT_TRUE(Near(Vector2::Perpendicular(Vector2::right), Vector2::up));
  EXPECT_TRUE(Near(Vector2::Reflect(Vector2(1, -1), Vector2::up), Vector2(1, 1)));
  EXPECT_TRUE(Near(Vector2::Lerp(Vector2::zero, Vector2(4, 8), 2.f), Vector2(4, 8)));
  EXPECT_TRUE(Near(Vector2::LerpUnclamped(Vector2::zero, Vector2(4, 8), -0.5f), Vector2(-2, -4)));
  EXPECT_TRUE(Near(Vector2::MoveTowards(Vector2::zero, Vector2(0, 10), 4.f), Vector2(0, 4)));
  // Length 10 is cut to 5 with the direction kept, which halves both components.
  EXPECT_TRUE(Near(Vector2::ClampMagnitude(Vector2(6, 8), 5.f), Vector2(3, 4)));
  EXPECT_TRUE(Near(Vector2::Scale(Vector2(2, 3), Vector2(-1, 2)), Vector2(-2, 6)));
  // Equality is approximate: 5e-6 passes, while 0.001 does not.
  EXPECT_TRUE(Vector2(1, 1) == Vector2(1, 1 + 5e-6f));
  EXPECT_TRUE(Vector2(1, 1) != Vector2(1, 1.001f));
}

TEST(Vector2Test, SmoothDampConverges) {
  Vector2 position;
  Vector2 velocity;
  // This covers 3 seconds, ten times the smoothing time. The velocity must be carried from call to
  // call.
  for (int i = 0; i < 150; ++i) {
    position =
        Vector2::SmoothDamp(position, Vector2(-3, 4), velocity, 0.3f, Mathf::Infinity, 0.02f);
  }
  EXPECT_TRUE(Near(position, Vector2(-3, 4), 0.01f));
}

}  // namespace
}  // namespace engine
