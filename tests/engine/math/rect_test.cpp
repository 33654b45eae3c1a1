/*
 * Tests a rectangle stored as corner and size: its derived edges, its coordinate mapping and its
 * containment and overlap rules.
 */
#include "engine/math/rect.h"

#include <gtest/gtest.h>

#include "tests/engine/math/math_expect.h"

namespace engine {
namespace {

using test::Near;

TEST(RectTest, EdgesAndCenter) {
  const Rect r(10, 20, 30, 40);
  EXPECT_FLOAT_EQ(r.xMin(), 10.f);
  EXPECT_FLOAT_EQ(r.xMax(), 40.f);
  EXPECT_FLOAT_EQ(r.yMin(), 20.f);
  EXPECT_FLOAT_EQ(r.yMax(), 60.f);
  EXPECT_TRUE(Near(r.center(), Vector2(25, 40)));
  EXPECT_TRUE(Rect::MinMaxRect(10, 20, 40, 60) == r);
  Rect moved = r;
  moved.SetCenter(Vector2::zero);
  // Recentring keeps the size, so the corner moves to -30/2 and -40/2.
  EXPECT_TRUE(moved == Rect(-15, -20, 30, 40));
  // (25 - 10) / 30 = 0.5 and (30 - 20) / 40 = 0.25.
  EXPECT_TRUE(Near(r.PointToNormalized(Vector2(25, 30)), Vector2(0.5f, 0.25f)));
  EXPECT_TRUE(Near(r.NormalizedToPoint(Vector2(1, 0)), Vector2(40, 20)));
}

// Minimum edges belong to the rectangle and maximum edges do not, so neighbours never both claim a
// point on their shared edge.
TEST(RectTest, ContainsIsHalfOpen) {
  const Rect r(0, 0, 10, 5);
  EXPECT_TRUE(r.Contains(Vector2(0, 0)));
  EXPECT_TRUE(r.Contains(Vector2(9.99f, 4.99f)));
  EXPECT_FALSE(r.Contains(Vector2(10, 2)));
  EXPECT_FALSE(r.Contains(Vector2(5, 5)));
  EXPECT_FALSE(r.Contains(Vector2(-0.01f, 2)));
  // No x is both at least 0 and below -10.
  EXPECT_FALSE(Rect(0, 0, -10, 5).Contains(Vector2(-5, 2)));
}

TEST(RectTest, OverlapsNeedsSharedInterior) {
  const Rect r(0, 0, 10, 10);
  EXPECT_TRUE(r.Overlaps(Rect(5, 5, 10, 10)));
  EXPECT_TRUE(r.Overlaps(Rect(2, 2, 1, 1)));
  EXPECT_FALSE(r.Overlaps(Rect(10, 0, 5, 5)));  // shares only an edge
  EXPECT_FALSE(r.Overlaps(Rect(0, 11, 5, 5)));
}

}  // namespace
}  // namespace engine
