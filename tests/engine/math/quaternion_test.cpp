/*
 * Exercises the quaternion type through its public operations: building rotations from angles,
 * axes and directions, composing them, reading them back and blending between them. Most tests
 * apply a rotation to a known vector and compare the image with Near, or compare two rotations
 * with SameRotation, because one rotation can be written as more than one quaternion or Euler
 * triple. Table-driven tests loop over rows of inputs and print the row that failed. The tests
 * share only constants and row types, so they do not depend on running order.
 */
#include "engine/math/quaternion.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tests/engine/math/math_expect.h"

namespace engine {
namespace {

using test::IsFinite;
using test::Near;
using test::SameRotation;

// Sine and cosine of 45 degrees, about 0.7071: the size of each nonzero component of a unit vector
// halfway between two axes.
const float kHalfRoot2 = std::sqrt(0.5f);

// One table row: rotation applied to input has to give expected, and name identifies the row in a
// failure message.
struct RotateCase {
  const char* name;
  Quaternion rotation;
  Vector3 input;
  Vector3 expected;
};

// Expected images worked out on paper: +angle about an axis turns clockwise seen from its tip.
TEST(QuaternionTest, RotatesVectorsByTheLeftHandedConventions) {
  // In the pitch 30 row, forward (0, 0, 1) tips down by sin 30 = 0.5 and keeps cos 30 = sqrt(3)/2
  // along z.
  const RotateCase cases[] = {
      {"yaw 90 turns forward to right", Quaternion::AngleAxis(90, Vector3::up), Vector3::forward,
       Vector3::right},
      {"yaw 90 turns right to back", Quaternion::AngleAxis(90, Vector3::up), Vector3::right,
       Vector3::back},
      {"pitch 90 turns forward down", Quaternion::AngleAxis(90, Vector3::right), Vector3::forward,
       Vector3::down},
      {"roll 90 turns up to left", Quaternion::AngleAxis(90, Vector3::forward), Vector3::up,
       Vector3::left},
      {"Euler yaw 90", Quaternion::Euler(0, 90, 0), Vector3::forward, Vector3::right},
      {"Euler pitch 30",
       Quaternion::Euler(30, 0, 0),
       Vector3::forward,
       {0.f, -0.5f, std::sqrt(3.f) / 2.f}},
      // Z-X-Y order: pitch first sends forward down, the yaw then keeps it down. (Yaw first
      // would give right.)
      {"Euler(90, 90, 0) forward", Quaternion::Euler(90, 90, 0), Vector3::forward, Vector3::down},
      {"Euler(90, 90, 0) right", Quaternion::Euler(90, 90, 0), Vector3::right, Vector3::back},
      // Roll first sends up to left, the yaw then turns left to forward.
      {"Euler(0, 90, 90) up", Quaternion::Euler(0, 90, 90), Vector3::up, Vector3::forward},
      {"Euler(Vector3)", Quaternion::Euler(Vector3(0, -90, 0)), Vector3::forward, Vector3::left},
      {"unnormalised axis", Quaternion::AngleAxis(90, Vector3(0, 5, 0)), Vector3::forward,
       Vector3::right},
      {"zero axis is identity", Quaternion::AngleAxis(90, Vector3::zero), Vector3::forward,
       Vector3::forward},
      {"default is identity", Quaternion(), Vector3(1, 2, 3), Vector3(1, 2, 3)},
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(Near(c.rotation * c.input, c.expected)) << c.name;
  }
}

// Multiplication is not commutative, so the two products of the same quarter turns must send
// forward to different places. Code that chains rotations relies on this order.
TEST(QuaternionTest, CompositionAppliesRightOperandFirst) {
  const Quaternion yaw = Quaternion::AngleAxis(90, Vector3::up);
  const Quaternion pitch = Quaternion::AngleAxis(90, Vector3::right);
  // Pitch then yaw: forward -> down -> down. Yaw then pitch: forward -> right -> right.
  EXPECT_TRUE(Near((yaw * pitch) * Vector3::forward, Vector3::down));
  EXPECT_TRUE(Near((pitch * yaw) * Vector3::forward, Vector3::right));
  // With zero roll, the Z-X-Y order reduces to pitch and then yaw, and the product writes that as
  // yaw * pitch because the right operand acts first.
  EXPECT_TRUE(SameRotation(Quaternion::Euler(90, 90, 0), yaw * pitch));
}

struct EulerCase {
  Vector3 input;
  Vector3 expected;
};

// Negative angles come back with a full turn added, so -30 reads 330, and whole turns drop out, so
// 730 reads 10. At pitch 90 yaw and roll turn about one axis and only their combination can be
// recovered; the {90, 30, 0} row pins the split to all yaw and no roll.
TEST(QuaternionTest, EulerAnglesReadBackInZeroTo360) {
  const EulerCase cases[] = {
      {{30, 45, 60}, {30, 45, 60}},
      {{-30, -45, -60}, {330, 315, 300}},
      {{0, -90, 0}, {0, 270, 0}},
      {{0, 360, 0}, {0, 0, 0}},
      {{0, 730, 0}, {0, 10, 0}},
      {{-90, 0, 0}, {270, 0, 0}},
      {{90, 30, 0}, {90, 30, 0}},
      // Pitch past vertical reads back as the equivalent rotation with pitch in [-90, 90]:
      // Ry(180) Rx(80) Rz(180) sends forward to (0, -sin 80, -cos 80), as Rx(100) does.
      {{100, 0, 0}, {80, 180, 180}},
      {{0, 0, -1}, {0, 0, 359}},
  };
  for (const auto& c : cases) {
    const Vector3 e = Quaternion::Euler(c.input).eulerAngles();
    // The tolerance is in degrees. Close to vertical pitch, a small rounding error in the
    // quaternion grows into a larger error in the recovered angle.
    EXPECT_TRUE(Near(e, c.expected, 1e-2f))
        << "Euler(" << c.input.x << ", " << c.input.y << ", " << c.input.z << ")";
  }
}

// The three loops cover 21 x 13 x 5 = 1365 triples. The steps are whole numbers, so the float
// counters stay exact and the end values are included.
TEST(QuaternionTest, EulerAnglesRoundTripTheRotationForAnyInput) {
  // Includes looking straight up and down, where yaw and roll share one axis.
  for (float x = -450.f; x <= 450.f; x += 45.f) {
    for (float y = -360.f; y <= 360.f; y += 60.f) {
      for (float z = -180.f; z <= 180.f; z += 90.f) {
        const Quaternion q = Quaternion::Euler(x, y, z);
        const Vector3 e = q.eulerAngles();
        for (float angle : {e.x, e.y, e.z}) {
          // The range is half open. A tiny negative angle such as -1e-6 becomes exactly 360 in
          // float once 360 is added, which the upper check would reject.
          EXPECT_GE(angle, 0.f);
          EXPECT_LT(angle, 360.f);
        }
        // Rotations are compared here, not angles, because the triple read back may differ from
        // the input: (100, 0, 0) returns as (80, 180, 180).
        EXPECT_TRUE(SameRotation(Quaternion::Euler(e), q, 2e-3f))
            << "Euler(" << x << ", " << y << ", " << z << ")";
      }
    }
  }
}

// The two vectors need not have unit or equal length, since only their directions are compared.
struct FromToCase {
  Vector3 from;
  Vector3 to;
};

// Four rows hold exactly opposite vectors, whose cross product is zero and so gives no axis to
// turn about. The last row has parallel vectors of different length, where no turn is needed.
TEST(QuaternionTest, FromToRotationTurnsFromOntoTo) {
  const FromToCase cases[] = {
      {Vector3::up, Vector3::right},
      {Vector3::forward, Vector3(1, 0, 1)},
      {Vector3(1, 2, 3), Vector3(-2, 0, 1)},
      {Vector3::forward, Vector3::back},
      {Vector3::up, Vector3::down},
      {Vector3::right, Vector3::left},
      {Vector3(1, 2, 3), Vector3(-1, -2, -3)},
      {Vector3(0, 0, 3), Vector3(0, 0, 5)},
  };
  for (const auto& c : cases) {
    const Quaternion q = Quaternion::FromToRotation(c.from, c.to);
    // ASSERT leaves the test at the first non-finite result, so the remaining rows are not tried
    // after it.
    ASSERT_TRUE(IsFinite(q));
    // The dot product of a quaternion with itself is its squared length, so this requires a unit
    // quaternion.
    EXPECT_NEAR(Quaternion::Dot(q, q), 1.f, 1e-5f);
    EXPECT_TRUE(Near(q * c.from.normalized(), c.to.normalized()))
        << "from (" << c.from.x << ", " << c.from.y << ", " << c.from.z << ")";
  }
}

// Many rotations carry up onto right. A total angle of 90 together with an unmoved forward vector
// singles out the direct one.
TEST(QuaternionTest, FromToRotationIsTheShortestArc) {
  const Quaternion q = Quaternion::FromToRotation(Vector3::up, Vector3::right);
  EXPECT_NEAR(Quaternion::Angle(Quaternion::identity, q), 90.f, 1e-3f);
  // The axis is perpendicular to both, so it is left alone.
  EXPECT_TRUE(Near(q * Vector3::forward, Vector3::forward));
}

// Between opposite vectors each perpendicular axis gives an equally short half turn, so the choice
// has to be pinned. Turning about right, for instance, would also take forward to back but would
// leave up pointing down.
TEST(QuaternionTest, FromToRotationOfOppositeHorizontalVectorsTurnsAboutUp) {
  const Quaternion q = Quaternion::FromToRotation(Vector3::forward, Vector3::back);
  EXPECT_TRUE(Near(q * Vector3::up, Vector3::up));
  EXPECT_TRUE(Near(q * Vector3::right, Vector3::left));
}

// A zero vector has no direction to turn from or to, whichever side it is on, and the agreed
// answer is no rotation.
TEST(QuaternionTest, FromToRotationOfZeroVectorsIsIdentity) {
  for (const auto& c :
       {FromToCase{Vector3::zero, Vector3::up}, FromToCase{Vector3::up, Vector3::zero},
        FromToCase{Vector3::zero, Vector3::zero}}) {
    const Quaternion q = Quaternion::FromToRotation(c.from, c.to);
    ASSERT_TRUE(IsFinite(q));
    EXPECT_TRUE(q == Quaternion::identity);
  }
}

// Forward must land on the requested direction exactly, while the up argument only settles the
// roll about it. Calls that omit up behave as if world up had been given.
TEST(QuaternionTest, LookRotationFacesForwardWithUpInPlane) {
  EXPECT_TRUE(SameRotation(Quaternion::LookRotation(Vector3::forward), Quaternion::identity));
  EXPECT_TRUE(SameRotation(Quaternion::LookRotation(Vector3::right), Quaternion::Euler(0, 90, 0)));
  EXPECT_TRUE(SameRotation(Quaternion::LookRotation(Vector3::back), Quaternion::Euler(0, 180, 0)));

  // The direction is not unit length: (3, 0, 3) has to be scaled to (0.7071, 0, 0.7071) first.
  const Quaternion diagonal = Quaternion::LookRotation(Vector3(3, 0, 3));
  EXPECT_TRUE(Near(diagonal * Vector3::forward, Vector3(kHalfRoot2, 0, kHalfRoot2)));
  EXPECT_TRUE(Near(diagonal * Vector3::up, Vector3::up));

  // Up need not be perpendicular: it is straightened in the plane it spans with forward.
  const Quaternion tilted = Quaternion::LookRotation(Vector3::forward, Vector3(0, 1, 1));
  // The up hint (0, 1, 1) has a part of 1 along forward. Taking that away leaves (0, 1, 0), so up
  // does not move.
  EXPECT_TRUE(Near(tilted * Vector3::up, Vector3::up));

  // Up = right rolls the object so that its up points right: a roll of -90.
  const Quaternion rolled = Quaternion::LookRotation(Vector3::forward, Vector3::right);
  EXPECT_TRUE(Near(rolled * Vector3::up, Vector3::right));
  EXPECT_TRUE(Near(rolled * Vector3::right, Vector3::down));
  // A roll of -90 reads back as 270 because the angles are reported from 0 up to 360.
  EXPECT_TRUE(Near(rolled.eulerAngles(), Vector3(0, 0, 270), 1e-2f));

  // Looking down at an angle keeps the right axis horizontal.
  const Quaternion down45 = Quaternion::LookRotation(Vector3(0, -1, 1));
  EXPECT_TRUE(Near(down45 * Vector3::right, Vector3::right));
  // The direction drops one unit for each unit forward, which is 45 degrees, and positive pitch is
  // the one that turns forward down.
  EXPECT_TRUE(Near(down45.eulerAngles(), Vector3(45, 0, 0), 1e-2f));
}

TEST(QuaternionTest, LookRotationDegenerateInputsStayFinite) {
  EXPECT_TRUE(Quaternion::LookRotation(Vector3::zero) == Quaternion::identity);
  // These directions are parallel to the default up, so nothing determines the roll. The test asks
  // only for a finite rotation that faces the right way and leaves the roll open.
  for (Vector3 forward : {Vector3::up, Vector3::down, Vector3(0, 7, 0)}) {
    const Quaternion q = Quaternion::LookRotation(forward);
    ASSERT_TRUE(IsFinite(q));
    EXPECT_TRUE(Near(q * Vector3::forward, forward.normalized()));
  }
  const Quaternion zeroUp = Quaternion::LookRotation(Vector3::right, Vector3::zero);
  ASSERT_TRUE(IsFinite(zeroUp));
  EXPECT_TRUE(Near(zeroUp * Vector3::forward, Vector3::right));
}

TEST(QuaternionTest, SlerpHalfwayIsHalfTheAngle) {
  const Quaternion yaw90 = Quaternion::AngleAxis(90, Vector3::up);
  const Quaternion half = Quaternion::Slerp(Quaternion::identity, yaw90, 0.5f);
  EXPECT_NEAR(Quaternion::Angle(Quaternion::identity, half), 45.f, 1e-2f);
  EXPECT_TRUE(Near(half * Vector3::forward, Vector3(kHalfRoot2, 0, kHalfRoot2)));
  // t is clamped; the unclamped version extrapolates.
  EXPECT_TRUE(SameRotation(Quaternion::Slerp(Quaternion::identity, yaw90, 2.f), yaw90));
  // At t = 2 the 90 degree arc is followed for twice its length, which ends at 180.
  EXPECT_TRUE(SameRotation(Quaternion::SlerpUnclamped(Quaternion::identity, yaw90, 2.f),
                           Quaternion::AngleAxis(180, Vector3::up)));
  // 180 degrees apart (dot 0) is still well defined.
  const Quaternion yaw180 = Quaternion::AngleAxis(180, Vector3::up);
  // As quaternions these are (0, 0, 0, 1) and (0, 1, 0, 0), the furthest apart two rotations can
  // be.
  EXPECT_NEAR(Quaternion::Angle(Quaternion::identity,
                                Quaternion::Slerp(Quaternion::identity, yaw180, 0.5f)),
              90.f, 1e-2f);
}

// The usual slerp weights divide by the sine of the angle between the inputs, which is zero or
// nearly so for these pairs. Such inputs need separate handling or the division yields NaN.
TEST(QuaternionTest, SlerpAndLerpOfDegeneratePairsNeverProduceNaN) {
  const Quaternion q = Quaternion::Euler(10, 20, 30);
  // Negating all four components gives the same rotation, yet the dot product with q is -1 instead
  // of 1.
  const Quaternion negated(-q.x, -q.y, -q.z, -q.w);
  const Quaternion nearly = q * Quaternion::AngleAxis(1e-4f, Vector3::up);
  for (float t : {0.f, 0.25f, 0.5f, 1.f}) {
    for (Quaternion other : {q, negated, nearly}) {
      const Quaternion s = Quaternion::Slerp(q, other, t);
      const Quaternion l = Quaternion::Lerp(q, other, t);
      ASSERT_TRUE(IsFinite(s));
      ASSERT_TRUE(IsFinite(l));
      // Each partner is q's rotation to within 1e-4 degrees, so a blend at whatever t must be that
      // rotation too.
      EXPECT_TRUE(SameRotation(s, q));
      EXPECT_TRUE(SameRotation(l, q));
    }
  }
}

TEST(QuaternionTest, LerpIsNormalisedAndTakesTheShortWay) {
  const Quaternion yaw90 = Quaternion::AngleAxis(90, Vector3::up);
  // The sign flip makes the dot product with identity negative, about -0.707. Blending without
  // undoing it would put the halfway point 135 degrees from identity instead of 45.
  const Quaternion negatedYaw90(-yaw90.x, -yaw90.y, -yaw90.z, -yaw90.w);
  const Quaternion l = Quaternion::Lerp(Quaternion::identity, negatedYaw90, 0.5f);
  // The plain average of the two has length cos 22.5, about 0.924, so the result must be rescaled
  // to pass.
  EXPECT_NEAR(Quaternion::Dot(l, l), 1.f, 1e-5f);
  // The halfway point of nlerp between two rotations 90 apart is the 45-degree rotation.
  EXPECT_NEAR(Quaternion::Angle(Quaternion::identity, l), 45.f, 1e-2f);
}

TEST(QuaternionTest, AngleInverseAndRotateTowards) {
  const Quaternion yaw90 = Quaternion::AngleAxis(90, Vector3::up);
  EXPECT_NEAR(Quaternion::Angle(Quaternion::identity, yaw90), 90.f, 1e-3f);
  EXPECT_NEAR(Quaternion::Angle(yaw90, Quaternion(-yaw90.x, -yaw90.y, -yaw90.z, -yaw90.w)), 0.f,
              1e-3f);
  // Rolls of 10 and 350 are 20 degrees apart through zero; the long way round, 340, must not be
  // reported.
  EXPECT_NEAR(Quaternion::Angle(Quaternion::Euler(0, 0, 10), Quaternion::Euler(0, 0, 350)), 20.f,
              1e-2f);

  const Quaternion q = Quaternion::Euler(20, 130, -40);
  EXPECT_TRUE(SameRotation(q * Quaternion::Inverse(q), Quaternion::identity));
  EXPECT_TRUE(Near(Quaternion::Inverse(q) * (q * Vector3(1, 2, 3)), Vector3(1, 2, 3)));
  EXPECT_TRUE(SameRotation(Quaternion::Inverse(yaw90), Quaternion::AngleAxis(-90, Vector3::up)));

  const Quaternion step = Quaternion::RotateTowards(Quaternion::identity, yaw90, 30.f);
  EXPECT_TRUE(SameRotation(step, Quaternion::AngleAxis(30, Vector3::up)));
  // The allowed step of 120 exceeds the 90 that remain, so the turn ends on the target instead of
  // passing it.
  EXPECT_TRUE(SameRotation(Quaternion::RotateTowards(Quaternion::identity, yaw90, 120.f), yaw90));
}

TEST(QuaternionTest, ToAngleAxisRecoversTheRotation) {
  float angle = 0.f;
  Vector3 axis;
  // The input axis has length 2 but must come back as a unit vector.
  Quaternion::AngleAxis(90, Vector3(0, 0, 2)).ToAngleAxis(angle, axis);
  EXPECT_NEAR(angle, 90.f, 1e-3f);
  EXPECT_TRUE(Near(axis, Vector3::forward));

  // A zero turn has no axis of its own. Callers still get a unit vector, and which one is left
  // open.
  Quaternion::identity.ToAngleAxis(angle, axis);
  EXPECT_NEAR(angle, 0.f, 1e-3f);
  EXPECT_NEAR(axis.magnitude(), 1.f, 1e-5f);
}

TEST(QuaternionTest, NormalizeAndEquality) {
  // The length is sqrt(8). Dividing by it gives (0, 0.7071, 0, 0.7071), whose half angle is 45,
  // hence a yaw of 90.
  const Quaternion scaled(0.f, 2.f, 0.f, 2.f);
  EXPECT_TRUE(scaled.normalized() == Quaternion::AngleAxis(90, Vector3::up));
  EXPECT_TRUE(Quaternion::Normalize(Quaternion(0, 0, 0, 0)) == Quaternion::identity);
  // One degree apart still means a dot product of cos 0.5 degrees, about 0.99996, so equality has
  // to be strict enough to separate them.
  EXPECT_TRUE(Quaternion::Euler(0, 90, 0) != Quaternion::Euler(0, 91, 0));
}

}  // namespace
}  // namespace engine
