/*
 * Checks how RectTransform turns anchors, pivot, position and size into a box on the screen. A
 * table covers the basic placements, and single tests cover offsets, nesting, the link to the
 * Transform, and the canvas scale. The canvas starts at 1920x1080 with scale 1 and its origin at
 * the bottom left, so canvas units equal pixels until a test changes the screen size. Many results
 * are read right after a setter, without a frame, because boxes are also computed on demand.
 */
#include "engine/ui/rect_transform.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/ui/canvas.h"
#include "tests/engine/ui/ui_fixture.h"

namespace {

using engine::Rect;
using engine::Vector2;

// Compares with a tolerance because scaled and blended values are not exact in float.
void ExpectRect(const Rect& actual, const Rect& expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-3f);
  EXPECT_NEAR(actual.y, expected.y, 1e-3f);
  EXPECT_NEAR(actual.width, expected.width, 1e-3f);
  EXPECT_NEAR(actual.height, expected.height, 1e-3f);
}

struct LayoutCase {
  const char* label;
  // The anchors are fractions of the parent's box, and the pivot is a fraction of the box itself.
  // sizeDelta is added to the span between the anchors, so it is the full size only where the two
  // anchors coincide.
  Vector2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
  Rect expected;  // screen pixels on a 1920x1080 canvas at scale 1
};

class LayoutTable : public ui_test::UiFixture, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(LayoutTable, PlacesTheBoxFromAnchorsPivotAndOffsets) {
  const LayoutCase& c = GetParam();
  auto& go = engine::CreateUiObject("Box", root());
  auto* rt = engine::RectTransform::Of(go);
  rt->SetAnchors(c.anchorMin, c.anchorMax);
  rt->SetPivot(c.pivot);
  rt->SetAnchoredPosition(c.anchoredPosition);
  rt->SetSizeDelta(c.sizeDelta);
  ExpectRect(rt->WorldRect(), c.expected);
  // rect() is the same box in its own space: the pivot at the origin.
  const Rect local = rt->rect();
  // For the centred 100x50 box the corner is at (-50, -25); for a pivot at (0, 0) it is the
  // origin.
  EXPECT_NEAR(local.x, -c.pivot.x * c.expected.width, 1e-3f);
  EXPECT_NEAR(local.y, -c.pivot.y * c.expected.height, 1e-3f);
  // The per-frame layout agrees with the on-demand computation.
  h.Step();
  ExpectRect(rt->WorldRect(), c.expected);
}

// Size is the anchor span plus sizeDelta, and the pivot lands on its own fraction of that span
// plus the position. With the margin, the width is 1920 - 20 = 1900 and the left edge 960 - 950 =
// 10. With the pivot at 0.25, the pivot's x is 480 + 30 = 510 and the left edge 510 - 480 = 30.
INSTANTIATE_TEST_SUITE_P(
    Anchors, LayoutTable,
    ::testing::Values(
        LayoutCase{
            "centred", {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {100, 50}, {910, 515, 100, 50}},
        LayoutCase{
            "bottom-left corner", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50}, {10, 20, 100, 50}},
        LayoutCase{"top-right corner, pivot top-right",
                   {1, 1},
                   {1, 1},
                   {1, 1},
                   {-10, -20},
                   {100, 50},
                   {1810, 1010, 100, 50}},
        LayoutCase{"top-left anchor, pivot top-left",
                   {0, 1},
                   {0, 1},
                   {0, 1},
                   {5, -5},
                   {50, 50},
                   {5, 1025, 50, 50}},
        LayoutCase{"stretched with a margin",
                   {0, 0},
                   {1, 1},
                   {.5f, .5f},
                   {0, 0},
                   {-20, -40},
                   {10, 20, 1900, 1040}},
        LayoutCase{"stretched across, pinned below the middle",
                   {0, .5f},
                   {1, .5f},
                   {.5f, 0},
                   {0, 10},
                   {0, 100},
                   {0, 550, 1920, 100}},
        LayoutCase{"stretched, off-centre pivot moves with position",
                   {0, 0},
                   {1, 1},
                   {0.25f, 0.75f},
                   {30, -40},
                   {0, 0},
                   {30, -40, 1920, 1080}}),
    [](const auto& info) {
      std::string name = info.param.label;
      for (char& ch : name) {
        // Test names may hold only letters, digits and underscores, so labels must stay distinct
        // after this change. The cast is needed because isalnum is undefined for negative char
        // values.
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      }
      return name;
    });

using RectTransformTest = ui_test::UiFixture;

TEST_F(RectTransformTest, OffsetsAreCornersRelativeToTheirAnchors) {
  auto* rt = engine::RectTransform::Of(engine::CreateUiObject("Panel", root()));
  rt->SetAnchors({0, 0}, {1, 1});
  // An uneven pivot, to show that the offsets describe corners and do not depend on it.
  rt->SetPivot({0.2f, 0.9f});
  rt->SetOffsetMin({10, 20});
  rt->SetOffsetMax({-30, -40});
  // The width loses 10 on the left and 30 on the right, the height 20 below and 40 above.
  ExpectRect(rt->WorldRect(), {10, 20, 1920 - 40, 1080 - 60});
  EXPECT_EQ(rt->offsetMin(), Vector2(10, 20));
  EXPECT_EQ(rt->offsetMax(), Vector2(-30, -40));
  // Changing one corner leaves the other where it was.
  rt->SetOffsetMin({0, 0});
  EXPECT_EQ(rt->offsetMax(), Vector2(-30, -40));
  ExpectRect(rt->WorldRect(), {0, 0, 1920 - 30, 1080 - 40});
}

TEST_F(RectTransformTest, ChildrenFollowParentBoxAndScale) {
  auto& parent = engine::CreateUiObject("Parent", root(), {400, 200});
  auto* prt = engine::RectTransform::Of(parent);
  prt->SetAnchors({0, 0}, {0, 0});
  prt->SetPivot({0, 0});
  prt->SetAnchoredPosition({100, 100});
  parent.transform().SetLocalScale({2, 2, 1});
  auto* child =
      engine::RectTransform::Of(engine::CreateUiObject("Child", parent.transform(), {50, 50}));
  ExpectRect(prt->WorldRect(), {100, 100, 800, 400});
  // The parent's centre is at (100 + 400, 100 + 200) = (500, 300), and the child's 50 units double
  // to 100, so its corner is at (450, 250).
  ExpectRect(child->WorldRect(), {450, 250, 100, 100});
  // Resizing the parent moves a centred child with it at once.
  prt->SetSizeDelta({200, 100});
  ExpectRect(child->WorldRect(), {250, 150, 100, 100});
}

TEST_F(RectTransformTest, TransformPositionMirrorsThePivotInPixels) {
  auto* rt = engine::RectTransform::Of(engine::CreateUiObject("Icon", root(), {40, 40}));
  rt->SetAnchoredPosition({100, -50});
  h.Step();
  const engine::Vector3 p = rt->transform().position();
  EXPECT_NEAR(p.x, 960 + 100, 1e-3f);
  EXPECT_NEAR(p.y, 540 - 50, 1e-3f);
  // Moving the Transform moves the box.
  rt->transform().SetPosition({300, 200, 0});
  // The new position is turned back into an offset from the anchor at the screen's centre, (960,
  // 540), and can be read before the next frame.
  EXPECT_EQ(rt->anchoredPosition(), Vector2(300 - 960, 200 - 540));
  h.Step();
  ExpectRect(rt->WorldRect(), {280, 180, 40, 40});
}

struct ScaleCase {
  Vector2 screen;
  float match;
  float expected;
};

// The factor is (width / 1920)^(1 - match) * (height / 1080)^match. For 1920x540 at 0.5 that is
// the root of 1 * 0.5, about 0.707, where a plain average would give 0.75. When both ratios are 2,
// match makes no difference.
TEST_F(RectTransformTest, ScaleFactorBlendsWidthAndHeightInLogSpace) {
  const ScaleCase cases[] = {
      {{1920, 1080}, 0.5f, 1.f},
      {{3840, 2160}, 0.3f, 2.f},
      {{1920, 540}, 0.f, 1.f},
      {{1920, 540}, 1.f, 0.5f},
      {{1920, 540}, 0.5f, std::sqrt(0.5f)},
      {{2400, 1080}, 0.5f, std::sqrt(1.25f)},
  };
  auto* canvas = canvasObject->GetComponent<engine::Canvas>();
  for (const ScaleCase& c : cases) {
    engine::Canvas::SetScreenSize(c.screen);
    canvas->matchWidthOrHeight = c.match;
    EXPECT_NEAR(canvas->scaleFactor(), c.expected, 1e-5f)
        << c.screen.x << "x" << c.screen.y << " match " << c.match;
    // The canvas box always covers the whole screen.
    ExpectRect(canvas->rectTransform().WorldRect(), {0, 0, c.screen.x, c.screen.y});
  }
}

TEST_F(RectTransformTest, BoxesScaleWithTheScreen) {
  auto* rt = engine::RectTransform::Of(engine::CreateUiObject("Corner", root(), {100, 100}));
  rt->SetAnchors({1, 0}, {1, 0});
  rt->SetPivot({1, 0});
  engine::Canvas::SetScreenSize({3840, 2160});
  // The scale is 2, so 100 units become 200 pixels, and the box stays pinned to the bottom right
  // corner.
  ExpectRect(rt->WorldRect(), {3840 - 200, 0, 200, 200});
}

TEST_F(RectTransformTest, BadScreenSizeIsRefused) {
  // A width of 0 would give a ratio of 0 in the scale, so the whole size is turned down and the
  // previous one stays.
  engine::Canvas::SetScreenSize({0, 100});
  EXPECT_EQ(engine::Canvas::screenSize(), Vector2(1920, 1080));
}

}  // namespace
