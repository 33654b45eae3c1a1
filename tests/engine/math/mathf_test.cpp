/*
 * Pins the results of scalar helpers for angles, interpolation, wrapping, rounding, comparison and
 * damping. Angles are in degrees, except for Atan2, which gives radians. The table-driven tests
 * print the failing input, and the rest state one edge case per line, such as an empty range, a
 * negative step or a zero time step.
 */
#include "engine/math/mathf.h"

#include <gtest/gtest.h>

#include <cmath>

namespace engine {
namespace {

// Here expected is the raw result, which may lie outside [0, 360).
struct AngleCase {
  float a;
  float b;
  float t;
  float expected;
};

TEST(MathfTest, LerpAngleTakesTheShortArcAcrossZero) {
  // For 10 to 350 the short way is -20, and half of it gives 0. For 0 to 270 it is -90, giving
  // -45. -180 and 180 are the same direction, so nothing moves.
  const AngleCase cases[] = {
      {350.f, 10.f, 0.5f, 360.f},  // a + 10: the caller wraps if it wants [0, 360)
      {10.f, 350.f, 0.5f, 0.f},      {0.f, 270.f, 0.5f, -45.f},
      {0.f, 90.f, 0.5f, 45.f},       {350.f, 10.f, 2.f, 370.f},  // t clamps to 1
      {-180.f, 180.f, 0.5f, -180.f},
  };
  for (const auto& c : cases) {
    EXPECT_NEAR(Mathf::LerpAngle(c.a, c.b, c.t), c.expected, 1e-3f) << c.a << " -> " << c.b;
  }
}

TEST(MathfTest, DeltaAngleAndMoveTowardsAngle) {
  EXPECT_NEAR(Mathf::DeltaAngle(350.f, 10.f), 20.f, 1e-3f);
  EXPECT_NEAR(Mathf::DeltaAngle(10.f, 350.f), -20.f, 1e-3f);
  EXPECT_NEAR(Mathf::DeltaAngle(0.f, 180.f), 180.f, 1e-3f);
  EXPECT_NEAR(Mathf::DeltaAngle(1080.f, 90.f), 90.f, 1e-3f);
  EXPECT_NEAR(Mathf::MoveTowardsAngle(350.f, 10.f, 5.f), 355.f, 1e-3f);
  EXPECT_NEAR(Mathf::MoveTowardsAngle(10.f, 350.f, 5.f), 5.f, 1e-3f);
  // The step of 30 exceeds the 20 that remain, so the result is the target as given, 10 and not
  // 370.
  EXPECT_NEAR(Mathf::MoveTowardsAngle(350.f, 10.f, 30.f), 10.f, 1e-3f);
}

TEST(MathfTest, InterpolationHelpers) {
  EXPECT_FLOAT_EQ(Mathf::Lerp(2.f, 4.f, 0.25f), 2.5f);
  EXPECT_FLOAT_EQ(Mathf::Lerp(2.f, 4.f, 3.f), 4.f);
  EXPECT_FLOAT_EQ(Mathf::LerpUnclamped(2.f, 4.f, 3.f), 8.f);
  EXPECT_FLOAT_EQ(Mathf::InverseLerp(2.f, 4.f, 3.5f), 0.75f);
  EXPECT_FLOAT_EQ(Mathf::InverseLerp(2.f, 4.f, 9.f), 1.f);
  // An empty range gives 0 instead of dividing by zero.
  EXPECT_FLOAT_EQ(Mathf::InverseLerp(3.f, 3.f, 3.f), 0.f);
  EXPECT_FLOAT_EQ(Mathf::SmoothStep(0.f, 10.f, 0.5f), 5.f);
  EXPECT_FLOAT_EQ(Mathf::SmoothStep(0.f, 10.f, 0.25f), 1.5625f);  // 3t^2 - 2t^3 = 5/32
  EXPECT_FLOAT_EQ(Mathf::SmoothStep(0.f, 10.f, 7.f), 10.f);
  EXPECT_FLOAT_EQ(Mathf::MoveTowards(0.f, 10.f, 3.f), 3.f);
  EXPECT_FLOAT_EQ(Mathf::MoveTowards(0.f, 2.f, 3.f), 2.f);
  // A negative step moves away from the target.
  EXPECT_FLOAT_EQ(Mathf::MoveTowards(0.f, 10.f, -1.f), -1.f);
  EXPECT_FLOAT_EQ(Mathf::Clamp(5.f, 0.f, 3.f), 3.f);
  EXPECT_FLOAT_EQ(Mathf::Clamp(-5.f, 0.f, 3.f), 0.f);
  EXPECT_EQ(Mathf::Clamp(7, 0, 3), 3);
  EXPECT_FLOAT_EQ(Mathf::Clamp01(-0.5f), 0.f);
}

TEST(MathfTest, RepeatAndPingPong) {
  // The result lies in [0, length): a negative input wraps up from the top, and the length itself
  // wraps to 0.
  EXPECT_FLOAT_EQ(Mathf::Repeat(-1.f, 360.f), 359.f);
  EXPECT_FLOAT_EQ(Mathf::Repeat(370.f, 360.f), 10.f);
  EXPECT_FLOAT_EQ(Mathf::Repeat(3.f, 3.f), 0.f);
  EXPECT_FLOAT_EQ(Mathf::PingPong(1.5f, 2.f), 1.5f);
  // The value climbs to 2 and comes back, with a period of 4: 3 is one past the turn, and 5 is one
  // into the next climb.
  EXPECT_FLOAT_EQ(Mathf::PingPong(3.f, 2.f), 1.f);
  EXPECT_FLOAT_EQ(Mathf::PingPong(5.f, 2.f), 1.f);
  EXPECT_FLOAT_EQ(Mathf::PingPong(4.f, 2.f), 0.f);
}

TEST(MathfTest, RoundingUsesTiesToEven) {
  const struct {
    float input;
    int expected;
  } cases[] = {{0.5f, 0},   {1.5f, 2}, {2.5f, 2}, {3.5f, 4},   {-0.5f, 0}, {-1.5f, -2},
               {-2.5f, -2}, {2.4f, 2}, {2.6f, 3}, {-2.6f, -3}, {0.f, 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(Mathf::RoundToInt(c.input), c.expected) << c.input;
    // For -0.5 a result of -0 passes as well, since the comparison treats both zeros as equal.
    EXPECT_FLOAT_EQ(Mathf::Round(c.input), static_cast<float>(c.expected)) << c.input;
  }
  EXPECT_EQ(Mathf::FloorToInt(-0.5f), -1);
  EXPECT_EQ(Mathf::CeilToInt(-0.5f), 0);
  EXPECT_EQ(Mathf::CeilToInt(1.01f), 2);
}

TEST(MathfTest, SignAbsApproximatelyAndConstants) {
  // Zero of either sign counts as positive, so no caller gets 0 back.
  EXPECT_EQ(Mathf::Sign(0.f), 1.f);
  EXPECT_EQ(Mathf::Sign(-0.f), 1.f);
  EXPECT_EQ(Mathf::Sign(-2.f), -1.f);
  EXPECT_EQ(Mathf::Abs(-3), 3);
  EXPECT_FLOAT_EQ(Mathf::Abs(-3.5f), 3.5f);
  EXPECT_TRUE(Mathf::Approximately(1.f, 1.f + 1e-7f));
  EXPECT_FALSE(Mathf::Approximately(1.f, 1.0001f));
  EXPECT_TRUE(Mathf::Approximately(0.f, Mathf::Epsilon));
  // The allowed gap grows with the values: 0.5 passes at a million, while 0.0001 is too much near
  // 1.
  EXPECT_TRUE(Mathf::Approximately(1000000.f, 1000000.5f));
  EXPECT_FLOAT_EQ(Mathf::Deg2Rad * 180.f, Mathf::PI);
  EXPECT_FLOAT_EQ(Mathf::Rad2Deg * Mathf::PI, 180.f);
  EXPECT_GT(Mathf::Epsilon, 0.f);
  EXPECT_TRUE(std::isinf(Mathf::Infinity));
  // The arguments are y, then x, so this is the point (-1, 1) at 135 degrees.
  EXPECT_NEAR(Mathf::Atan2(1.f, -1.f), 3.f * Mathf::PI / 4.f, 1e-6f);
}

TEST(MathfTest, SmoothDampConvergesAndStopsOnTarget) {
  float value = 0.f;
  float velocity = 0.f;
  float previous = value;
  // 150 steps of 0.02 s make 3 s, ten times the smooth time. The velocity is passed by reference
  // and carries over between calls, and the value must neither turn back nor overshoot.
  for (int i = 0; i < 150; ++i) {
    value = Mathf::SmoothDamp(value, 10.f, velocity, 0.3f, Mathf::Infinity, 0.02f);
    EXPECT_GE(value, previous);
    EXPECT_LE(value, 10.f);
    previous = value;
  }
  EXPECT_NEAR(value, 10.f, 0.01f);

  // Already on target: stays there with zero velocity, also when no time passes.
  velocity = 0.f;
  // With a time step of 0, a velocity found by dividing by that step would become NaN.
  EXPECT_EQ(Mathf::SmoothDamp(10.f, 10.f, velocity, 0.3f, Mathf::Infinity, 0.f), 10.f);
  EXPECT_EQ(velocity, 0.f);
}

}  // namespace
}  // namespace engine
