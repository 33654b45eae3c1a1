/*
 * Pins down the geometry of axis-aligned boxes and of rays, mostly on one small box. Much of the
 * weight is on the borders: points and boxes that lie exactly on a face, and rays that start
 * inside or run past. Each test gets a fresh box, so one that grows it does not affect the others.
 */
#include "engine/math/bounds.h"

#include <gtest/gtest.h>

#include "tests/engine/math/math_expect.h"

namespace engine {
namespace {

using test::Near;

// A 2 x 2 x 2 box from (0, 0, 0) to (2, 2, 2).
class BoundsTest : public ::testing::Test {
 protected:
  // The second argument is the full size, whereas extents holds half of it.
  Bounds box{Vector3(1, 1, 1), Vector3(2, 2, 2)};
};

TEST_F(BoundsTest, CornersAndSize) {
  EXPECT_TRUE(Near(box.min(), Vector3::zero));
  EXPECT_TRUE(Near(box.max(), Vector3(2, 2, 2)));
  EXPECT_TRUE(Near(box.size(), Vector3(2, 2, 2)));
  EXPECT_TRUE(Near(box.extents, Vector3::one));
  Bounds b;
  b.SetMinMax(Vector3(-1, 0, 2), Vector3(3, 1, 4));
  EXPECT_TRUE(Near(b.center, Vector3(1, 0.5f, 3)));
  EXPECT_TRUE(Near(b.extents, Vector3(2, 0.5f, 1)));
}

TEST_F(BoundsTest, ContainsIncludesTheFaces) {
  EXPECT_TRUE(box.Contains(Vector3(1, 1, 1)));
  EXPECT_TRUE(box.Contains(Vector3(2, 2, 2)));
  EXPECT_TRUE(box.Contains(Vector3(0, 1, 2)));
  EXPECT_FALSE(box.Contains(Vector3(2.01f, 1, 1)));
  EXPECT_FALSE(box.Contains(Vector3(1, -0.01f, 1)));
}

TEST_F(BoundsTest, EncapsulateGrowsToFit) {
  // Only the sides the point lies beyond move: x = -1 lowers the minimum, y = 3 raises the
  // maximum, and z = 0.5 is already inside.
  box.Encapsulate(Vector3(-1, 3, 0.5f));
  EXPECT_TRUE(Near(box.min(), Vector3(-1, 0, 0)));
  EXPECT_TRUE(Near(box.max(), Vector3(2, 3, 2)));
  // This box spans (4, -1, -1) to (6, 1, 1).
  box.Encapsulate(Bounds(Vector3(5, 0, 0), Vector3(2, 2, 2)));
  EXPECT_TRUE(Near(box.min(), Vector3(-1, -1, -1)));
  EXPECT_TRUE(Near(box.max(), Vector3(6, 3, 2)));
  // The amount is added to the full size, so each face moves out by half: the maximum x goes from
  // 6 to 7.
  box.Expand(2.f);
  EXPECT_TRUE(Near(box.max(), Vector3(7, 4, 3)));
}

TEST_F(BoundsTest, IntersectsCountsTouchingFaces) {
  EXPECT_TRUE(box.Intersects(Bounds(Vector3(3, 1, 1), Vector3(2, 2, 2))));  // touches x = 2
  EXPECT_TRUE(box.Intersects(Bounds(Vector3(1, 1, 1), Vector3(0.5f, 0.5f, 0.5f))));  // inside
  EXPECT_FALSE(box.Intersects(Bounds(Vector3(3.1f, 1, 1), Vector3(2, 2, 2))));
  EXPECT_FALSE(box.Intersects(Bounds(Vector3(1, 1, -5), Vector3(2, 2, 2))));
}

TEST_F(BoundsTest, ClosestPointAndSqrDistance) {
  // Each axis is clamped on its own, and a point inside comes back unchanged.
  EXPECT_TRUE(Near(box.ClosestPoint(Vector3(5, -1, 1)), Vector3(2, 0, 1)));
  EXPECT_TRUE(Near(box.ClosestPoint(Vector3(0.5f, 0.5f, 0.5f)), Vector3(0.5f, 0.5f, 0.5f)));
  EXPECT_FLOAT_EQ(box.SqrDistance(Vector3(4, 1, 1)), 4.f);
  // One unit off on each axis from the corner (2, 2, 2) gives 1 + 1 + 1 = 3.
  EXPECT_FLOAT_EQ(box.SqrDistance(Vector3(3, 3, 3)), 3.f);
  EXPECT_FLOAT_EQ(box.SqrDistance(Vector3(1, 1, 1)), 0.f);
}

TEST_F(BoundsTest, IntersectRayGivesEntryDistance) {
  float distance = -1.f;
  // The ray's direction is normalised, so the result is in world units: from x = -5 to the face at
  // x = 0 is 5, not 5/3.
  EXPECT_TRUE(box.IntersectRay(Ray(Vector3(-5, 1, 1), Vector3(3, 0, 0)), &distance));
  EXPECT_FLOAT_EQ(distance, 5.f);
  // A start inside the box reports 0, not the distance to the way out.
  EXPECT_TRUE(box.IntersectRay(Ray(Vector3(1, 1, 1), Vector3::up), &distance));
  EXPECT_FLOAT_EQ(distance, 0.f);
  // The box lies behind this ray; the distance argument may be left out.
  EXPECT_FALSE(box.IntersectRay(Ray(Vector3(-5, 1, 1), Vector3::left)));
  EXPECT_FALSE(box.IntersectRay(Ray(Vector3(-5, 3, 1), Vector3::right)));  // parallel, above
}

TEST(RayTest, DirectionIsNormalised) {
  const Ray ray(Vector3(1, 0, 0), Vector3(0, 0, 10));
  EXPECT_TRUE(Near(ray.direction, Vector3::forward));
  EXPECT_TRUE(Near(ray.GetPoint(2.5f), Vector3(1, 0, 2.5f)));
}

}  // namespace
}  // namespace engine
