/*
 * Checks that AspectLayout places boxes by the screen's width divided by its height. Each entry
 * pairs a box with a wide and a narrow placement, and a separate list holds placements for still
 * wider screens. The tests set the screen size, step a frame so that the layout reacts, and read
 * the box back, except where they call the layout directly.
 */
#include "engine/ui/aspect_layout.h"

#include "tests/engine/ui/ui_fixture.h"

namespace ui_test {
namespace {

using engine::Vector2;

class AspectLayoutTest : public UiFixture {};

TEST_F(AspectLayoutTest, TheScreensShapePicksThePlacementAndAResizeMovesTheBoxAgain) {
  engine::GameObject& button = Box("button", {0.f, 0.f}, {100.f, 100.f});
  auto& layout = canvasObject->AddComponent<engine::AspectLayout>();
  // 1920x1080 has an aspect of about 1.78 and so is wide here; the square window later, at 1, is
  // narrow.
  layout.wideAspect = 1.5f;
  // Wide: a corner pin at the bottom right; narrow: a bigger box at the top left.
  layout.entries.push_back({engine::RectTransform::Of(button),
                            {{1.f, 0.f}, {-100.f, 100.f}, {100.f, 100.f}},
                            {{0.f, 1.f}, {150.f, -150.f}, {200.f, 200.f}}});
  h.Step();
  // Anchor (1, 0) is the screen point (1920, 0), and the offset (-100, 100) takes the box's centre
  // to (1820, 100).
  engine::Rect r = engine::RectTransform::Of(button)->WorldRect();
  EXPECT_EQ(r.center(), Vector2(1820.f, 100.f));  // 1920x1080 is wide: canvas units are pixels
  EXPECT_EQ(r.size(), Vector2(100.f, 100.f));

  // Someone else moving the box between resizes keeps it there.
  engine::RectTransform::Of(button)->SetAnchoredPosition({-300.f, 100.f});
  // This frame has no resize, so the layout must leave the box alone; placing it every frame would
  // undo moves made by other code.
  h.Step();
  EXPECT_EQ(engine::RectTransform::Of(button)->anchoredPosition(), Vector2(-300.f, 100.f));

  // A square window: narrow. The box goes to the top left at its narrow size, 200 canvas units.
  engine::Canvas::SetScreenSize({1000.f, 1000.f});
  h.Step();
  r = engine::RectTransform::Of(button)->WorldRect();
  // Read from the canvas because this window is not at scale 1, while the placements are in canvas
  // units.
  const float scale = canvasObject->GetComponent<engine::Canvas>()->scaleFactor();
  // The centre is 150 units from the left and top edges and half the size is 100, so the near
  // edges are 50 units in.
  EXPECT_NEAR(r.xMin(), 50.f * scale, 1e-3f);
  EXPECT_NEAR(r.yMax(), 1000.f - 50.f * scale, 1e-3f);
  EXPECT_NEAR(r.width, 200.f * scale, 1e-3f);

  // Exactly at the threshold counts as wide.
  EXPECT_TRUE(layout.IsWide({1500.f, 1000.f}));
  EXPECT_FALSE(layout.IsWide({1499.f, 1000.f}));
}

// Two thresholds make three bands: below 1 is narrow, from 1 up to 2 is wide, and 2 or more is
// wider. The screens 1999x1000 and 2000x1000 sit on either side of the upper limit, and the last
// case checks that a box comes back from the wider placement.
TEST_F(AspectLayoutTest, TheWidestScreensTakeTheWiderPlacementAndTheOthersTheirOwn) {
  engine::GameObject& card = Box("card", {0.f, 0.f}, {100.f, 100.f});
  auto& layout = canvasObject->AddComponent<engine::AspectLayout>();
  layout.wideAspect = 1.f;
  layout.widerAspect = 2.f;
  const engine::AspectLayout::Placement narrow{{0.5f, 1.f}, {0.f, -700.f}, {100.f, 100.f}};
  const engine::AspectLayout::Placement wide{{0.5f, 1.f}, {0.f, -400.f}, {100.f, 100.f}};
  const engine::AspectLayout::Placement wider{{0.f, 1.f}, {300.f, -200.f}, {80.f, 60.f}};
  layout.entries.push_back({engine::RectTransform::Of(card), wide, narrow});
  // The same box is in both lists, so the wider placement must win over the wide one, which also
  // matches at 2000x1000.
  layout.wider.push_back({engine::RectTransform::Of(card), wider});
  const struct {
    Vector2 screen;
    const engine::AspectLayout::Placement* want;
  } cases[] = {{{1000.f, 2000.f}, &narrow}, {{1920.f, 1080.f}, &wide}, {{1999.f, 1000.f}, &wide},
               {{2000.f, 1000.f}, &wider},  {{2560.f, 600.f}, &wider}, {{1280.f, 720.f}, &wide}};
  for (const auto& c : cases) {
    engine::Canvas::SetScreenSize(c.screen);
    h.Step();
    const engine::RectTransform& rect = *engine::RectTransform::Of(card);
    EXPECT_EQ(rect.anchoredPosition(), c.want->position) << c.screen.x << "x" << c.screen.y;
    EXPECT_EQ(rect.sizeDelta(), c.want->size) << c.screen.x << "x" << c.screen.y;
    EXPECT_EQ(rect.anchorMin(), c.want->anchor) << c.screen.x << "x" << c.screen.y;
  }
  // Without a wider threshold there is no wider band.
  layout.widerAspect = 0.f;
  // The aspect here is 40, so a plain comparison with 0 would answer yes; a threshold of 0 has to
  // mean that the band is off.
  EXPECT_FALSE(layout.IsWider({4000.f, 100.f}));
}

TEST_F(AspectLayoutTest, AnEntryWhoseBoxIsGoneIsSkipped) {
  engine::GameObject& kept = Box("kept", {0.f, 0.f}, {100.f, 100.f});
  engine::GameObject& gone = Box("gone", {0.f, 0.f}, {100.f, 100.f});
  auto& layout = canvasObject->AddComponent<engine::AspectLayout>();
  const engine::AspectLayout::Placement at{{0.5f, 0.5f}, {10.f, 20.f}, {50.f, 50.f}};
  // The lost box comes first, so a layout that stopped at it would never reach the kept one. Both
  // placements are the same, which makes the result independent of the screen's shape.
  layout.entries.push_back({engine::RectTransform::Of(gone), at, at});
  layout.entries.push_back({engine::RectTransform::Of(kept), at, at});
  h.scene().DestroyImmediate(gone);
  layout.Apply();
  EXPECT_EQ(engine::RectTransform::Of(kept)->anchoredPosition(), Vector2(10.f, 20.f));
}

}  // namespace
}  // namespace ui_test
