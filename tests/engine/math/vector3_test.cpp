/*
 * Tests the 3D vector type: products, angles, approximate equality, conversions, projections,
 * interpolation and damped motion. Expected values are mostly small hand-computed vectors compared
 * with a tolerance. The angle tests also tie signed angles to the quaternion convention, so the
 * two types cannot drift apart unnoticed. The damping tests feed position and velocity back into
 * each next call, as a caller would on each step.
 */
#include "engine/math/vector3.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/math/mathf.h"
#include "tests/engine/math/math_expect.h"

namespace engine {
namespace {

using test::Near;

const float kHalfRoot2 = std::sqrt(0.5f);

TEST(Vector3Test, CrossFollowsTheStandardFormula) {
  EXPECT_TRUE(Near(Vector3::Cross(Vector3::right, Vector3::up), Vector3::forward));
  EXPECT_TRUE(Near(Vector3::Cross(Vector3::up, Vector3::forward), Vector3::right));
  EXPECT_TRUE(Near(Vector3::Cross(Vector3::forward, Vector3::right), Vector3::up));
  // By components: 2*6 - 3*5 = -3, 3*4 - 1*6 = 6 and 1*5 - 2*4 = -3.
  EXPECT_TRUE(Near(Vector3::Cross(Vector3(1, 2, 3), Vector3(4, 5, 6)), Vector3(-3, 6, -3)));
}

// One row: the angle in degrees from one direction to the other, signed by which side of axis the
// turn lies on.
struct SignedAngleCase {
  Vector3 from;
  Vector3 to;
  Vector3 axis;
  float expected;
};

TEST(Vector3Test, SignedAngleIsPositiveClockwiseSeenFromTheAxisTip) {
  // Reversing the axis reverses the sign, as the rows with up and down show. Opposite vectors have
  // no preferred side, and the table settles on +180.
  const SignedAngleCase cases[] = {
      {Vector3::forward, Vector3::right, Vector3::up, 90.f},
      {Vector3::forward, Vector3::left, Vector3::up, -90.f},
      {Vector3::forward, Vector3::right, Vector3::down, -90.f},
      {Vector3::forward, Vector3(1, 0, 1), Vector3::up, 45.f},
      {Vector3::up, Vector3::forward, Vector3::right, 90.f},
      {Vector3::forward, Vector3::forward, Vector3::up, 0.f},
      {Vector3::forward, Vector3::back, Vector3::up, 180.f},
  };
  for (const auto& c : cases) {
    EXPECT_NEAR(Vector3::SignedAngle(c.from, c.to, c.axis), c.expected, 1e-2f);
  }
  // Agrees with the rotation convention: yaw by the signed angle turns from onto to.
  const Vector3 to(-1, 0, -2);
  // The target lies behind and to the left, so the angle is about -153.4 degrees.
  const float angle = Vector3::SignedAngle(Vector3::forward, to, Vector3::up);
  EXPECT_TRUE(Near(Quaternion::AngleAxis(angle, Vector3::up) * Vector3::forward, to.normalized()));
}

TEST(Vector3Test, AngleIsUnsignedAndSafeForZeroAndParallelVectors) {
  EXPECT_NEAR(Vector3::Angle(Vector3::right, Vector3(1, 1, 0)), 45.f, 1e-3f);
  EXPECT_NEAR(Vector3::Angle(Vector3::up, Vector3::down), 180.f, 1e-3f);
  EXPECT_EQ(Vector3::Angle(Vector3::zero, Vector3::up), 0.f);
  EXPECT_EQ(Vector3::Angle(Vector3::zero, Vector3::zero), 0.f);
  const Vector3 v(0.3f, 0.7f, 0.1f);
  // Rounding can push the cosine of parallel vectors slightly above 1, where an arc cosine returns
  // NaN, so the value has to be clamped.
  const float parallel = Vector3::Angle(v, v * 3.0000001f);
  EXPECT_TRUE(std::isfinite(parallel));
  // The wide tolerance is needed because the arc cosine is steep near 1: a cosine that falls short
  // by 6e-8 already reads as about 0.02 degrees.
  EXPECT_NEAR(parallel, 0.f, 0.05f);
}

TEST(Vector3Test, NormalizedLengthAndApproximateEquality) {
  EXPECT_TRUE(Near(Vector3(3, 4, 0).normalized(), Vector3(0.6f, 0.8f, 0)));
  EXPECT_FLOAT_EQ(Vector3(3, 4, 12).magnitude(), 13.f);
  EXPECT_FLOAT_EQ(Vector3(3, 4, 12).sqrMagnitude(), 169.f);
  // Exact comparison is intended, since a vector too short to normalise must become true zero.
  EXPECT_EQ(Vector3(1e-6f, 0, 0).normalized().x, 0.f);
  Vector3 v(0, 0, -5);
  v.Normalize();
  EXPECT_TRUE(Near(v, Vector3::back));

  // The two checks bracket the tolerance of equality, which accepts a difference of 5e-6 and
  // rejects 2e-5.
  EXPECT_TRUE(Vector3(1, 0, 0) == Vector3(1 + 5e-6f, 0, 0));
  EXPECT_FALSE(Vector3(1, 0, 0) == Vector3(1 + 2e-5f, 0, 0));
  EXPECT_TRUE(Vector3(1, 2, 3) != Vector3(1, 2, 3.1f));
}

TEST(Vector3Test, ArithmeticAndConversions) {
  EXPECT_TRUE(Near(Vector3(1, 2, 3) + Vector3(1, 1, 1) * 2.f - Vector3::one / 2.f,
                   Vector3(2.5f, 3.5f, 4.5f)));
  EXPECT_TRUE(Near(-Vector3(1, -2, 3), Vector3(-1, 2, -3)));
  EXPECT_TRUE(Near(0.5f * Vector3(2, 4, 6), Vector3(1, 2, 3)));
  // Both conversions are implicit: going up to three components sets z to 0, and going down
  // discards z without notice.
  const Vector3 fromV2 = Vector2(1, 2);
  EXPECT_TRUE(Near(fromV2, Vector3(1, 2, 0)));
  const Vector2 dropped = Vector3(1, 2, 3);
  EXPECT_TRUE(Near(dropped, Vector2(1, 2)));
  EXPECT_TRUE(Near(Vector3::Scale(Vector3(1, 2, 3), Vector3(2, 0, -1)), Vector3(2, 0, -3)));
  EXPECT_TRUE(Near(Vector3::Min(Vector3(1, 5, -1), Vector3(2, 0, 3)), Vector3(1, 0, -1)));
  EXPECT_TRUE(Near(Vector3::Max(Vector3(1, 5, -1), Vector3(2, 0, 3)), Vector3(2, 5, 3)));
  EXPECT_FLOAT_EQ(Vector3::Distance(Vector3(1, 1, 1), Vector3(4, 5, 1)), 5.f);
}

TEST(Vector3Test, LerpAndMoveTowards) {
  const Vector3 a(0, 0, 0);
  const Vector3 b(10, 0, -10);
  EXPECT_TRUE(Near(Vector3::Lerp(a, b, 0.25f), Vector3(2.5f, 0, -2.5f)));
  EXPECT_TRUE(Near(Vector3::Lerp(a, b, 1.5f), b));
  EXPECT_TRUE(Near(Vector3::Lerp(a, b, -1.f), a));
  EXPECT_TRUE(Near(Vector3::LerpUnclamped(a, b, 1.5f), Vector3(15, 0, -15)));

  EXPECT_TRUE(Near(Vector3::MoveTowards(a, Vector3(10, 0, 0), 3.f), Vector3(3, 0, 0)));
  EXPECT_TRUE(Near(Vector3::MoveTowards(a, Vector3(10, 0, 0), 20.f), Vector3(10, 0, 0)));
  // A negative step moves away from the target.
  EXPECT_TRUE(Near(Vector3::MoveTowards(a, Vector3(10, 0, 0), -1.f), Vector3(-1, 0, 0)));
  // With no distance left there is no direction to step in, and dividing by the distance would
  // give NaN.
  EXPECT_TRUE(Near(Vector3::MoveTowards(b, b, 1.f), b));
}

TEST(Vector3Test, ProjectionsReflectAndClamp) {
  // The axis need not be unit length: the dot product 2 over the squared length 4 gives 0.5, and
  // half of (0, 2, 0) is (0, 1, 0).
  EXPECT_TRUE(Near(Vector3::Project(Vector3(1, 1, 0), Vector3(0, 2, 0)), Vector3(0, 1, 0)));
  // A zero axis would divide by zero, so the projection is defined as zero.
  EXPECT_TRUE(Near(Vector3::Project(Vector3(1, 1, 0), Vector3::zero), Vector3::zero));
  EXPECT_TRUE(Near(Vector3::ProjectOnPlane(Vector3(1, 1, 0), Vector3::up), Vector3(1, 0, 0)));
  EXPECT_TRUE(Near(Vector3::Reflect(Vector3(1, -1, 0), Vector3::up), Vector3(1, 1, 0)));
  EXPECT_TRUE(Near(Vector3::ClampMagnitude(Vector3(3, 4, 0), 2.5f), Vector3(1.5f, 2, 0)));
  EXPECT_TRUE(Near(Vector3::ClampMagnitude(Vector3(3, 4, 0), 10.f), Vector3(3, 4, 0)));
}

TEST(Vector3Test, SlerpAndRotateTowardsTurnDirections) {
  EXPECT_TRUE(Near(Vector3::Slerp(Vector3::forward, Vector3::right, 0.5f),
                   Vector3(kHalfRoot2, 0, kHalfRoot2)));
  // Length is interpolated linearly.
  EXPECT_TRUE(Near(Vector3::Slerp(Vector3::forward, Vector3::right * 3.f, 0.5f),
                   Vector3(kHalfRoot2, 0, kHalfRoot2) * 2.f));
  // Many perpendicular directions lie halfway between opposite vectors. The test accepts whichever
  // is chosen, provided the length stays 1.
  const Vector3 opposite = Vector3::Slerp(Vector3::forward, Vector3::back, 0.5f);
  EXPECT_NEAR(opposite.magnitude(), 1.f, 1e-4f);
  EXPECT_NEAR(Vector3::Dot(opposite, Vector3::forward), 0.f, 1e-4f);

  // Turn and length have separate limits. The direction covers 45 of its 90 degrees, and the
  // length grows by 0.5 of the 1 it needs, to 1.5.
  const Vector3 step =
      Vector3::RotateTowards(Vector3::forward, Vector3::right * 2.f, Mathf::PI / 4.f, 0.5f);
  EXPECT_TRUE(Near(step, Vector3(kHalfRoot2, 0, kHalfRoot2) * 1.5f));
  // The allowed turn of 180 degrees exceeds the 90 needed, so the result stops at the target.
  EXPECT_TRUE(Near(Vector3::RotateTowards(Vector3::forward, Vector3::right, Mathf::PI, 1.f),
                   Vector3::right));
}

TEST(Vector3Test, SmoothDampConvergesWithoutOvershoot) {
  const Vector3 target(10, 0, -4);
  Vector3 position;
  Vector3 velocity;
  float previousDistance = Vector3::Distance(position, target);
  for (int i = 0; i < 150; ++i) {  // 3 s at 0.02 s
    position = Vector3::SmoothDamp(position, target, velocity, 0.3f, Mathf::Infinity, 0.02f);
    const float distance = Vector3::Distance(position, target);
    // The distance may not grow between steps beyond rounding, which also rules out swinging past
    // the target and back.
    EXPECT_LE(distance, previousDistance + 1e-5f);
    EXPECT_LE(position.x, target.x + 1e-4f);
    previousDistance = distance;
  }
  EXPECT_LT(previousDistance, 0.01f);
}

TEST(Vector3Test, SmoothDampRespectsMaxSpeed) {
  Vector3 position;
  Vector3 velocity;
  for (int i = 0; i < 50; ++i) {  // 1 s at 0.02 s
    position = Vector3::SmoothDamp(position, Vector3(100, 0, 0), velocity, 0.1f, 2.f, 0.02f);
  }
  EXPECT_GT(position.x, 1.5f);
  // At a top speed of 2 the position cannot pass 2 after one second, however far away the target
  // is. The lower bound of 1.5 shows that it gets up to speed quickly.
  EXPECT_LE(position.x, 2.f + 1e-3f);
}

}  // namespace
}  // namespace engine
