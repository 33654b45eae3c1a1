/*
 * Supplies gtest checks that compare vectors and rotations within a tolerance and say what
 * differed. The Vector2 and rotation forms both pass their work to the Vector3 form of Near. The
 * comparisons return an AssertionResult, so they belong inside EXPECT_TRUE or ASSERT_TRUE, which
 * print the message.
 */
#pragma once

#include <gtest/gtest.h>

#include <cmath>

#include "engine/math/quaternion.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"

namespace engine::test {

// An absolute limit per component; it does not grow with the size of the values.
inline constexpr float kTolerance = 1e-4f;

// The limit is inclusive and applies to each axis, not to the distance between the points. A NaN
// or infinite component in actual always fails.
inline ::testing::AssertionResult Near(Vector3 actual, Vector3 expected,
                                       float tolerance = kTolerance) {
  const bool finite = std::isfinite(actual.x) && std::isfinite(actual.y) && std::isfinite(actual.z);
  if (finite && std::fabs(actual.x - expected.x) <= tolerance &&
      std::fabs(actual.y - expected.y) <= tolerance &&
      std::fabs(actual.z - expected.z) <= tolerance)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") != expected ("
         << expected.x << ", " << expected.y << ", " << expected.z << ")";
}

inline ::testing::AssertionResult Near(Vector2 actual, Vector2 expected,
                                       float tolerance = kTolerance) {
  return Near(Vector3(actual), Vector3(expected), tolerance);
}

inline bool IsFinite(Quaternion q) {
  return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

/// Same rotation (q and -q are the same rotation): compares the images of the three axes.
inline ::testing::AssertionResult SameRotation(Quaternion actual, Quaternion expected,
                                               float tolerance = kTolerance) {
  if (!IsFinite(actual)) return ::testing::AssertionFailure() << "not finite";
  for (Vector3 axis : {Vector3::right, Vector3::up, Vector3::forward}) {
    // Comparing images instead of components lets q and -q match; the first axis that differs
    // supplies the message.
    auto r = Near(actual * axis, expected * axis, tolerance);
    if (!r) return r;
  }
  return ::testing::AssertionSuccess();
}

}  // namespace engine::test
