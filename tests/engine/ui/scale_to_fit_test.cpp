#include "engine/ui/scale_to_fit.h"

#include "tests/engine/ui/ui_fixture.h"

namespace ui_test {
namespace {

TEST_F(UiFixture, ACardShrinksEvenlyToFitItsParentAndNeverGrows) {
  engine::GameObject& card = Box("card", {}, {1800.f, 1000.f});
  engine::RectTransform::Of(card)->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});  // centred
  auto& fit = card.AddComponent<engine::ScaleToFit>();
  fit.margin = {20.f, 20.f};
  struct Case {
    engine::Vector2 parent;
    float scale;
  };
  // The card with its margins is 1840 x 1040.
  const Case cases[] = {{{1920.f, 1080.f}, 1.f},
                        {{920.f, 2000.f}, 0.5f},  // narrow: the width decides
                        {{3000.f, 520.f}, 0.5f},  // short: the height decides
                        {{4000.f, 4000.f}, 1.f}};
  for (const Case& c : cases) {
    EXPECT_FLOAT_EQ(fit.ScaleFor(c.parent), c.scale) << c.parent.x << "x" << c.parent.y;
  }
  // On the screen: a short window shrinks the card so that it is whole on it.
  engine::Canvas::SetScreenSize({2560.f, 600.f});
  h.Step();
  const engine::Rect r = engine::RectTransform::Of(card)->WorldRect();
  EXPECT_GE(r.yMin(), 0.f);
  EXPECT_LE(r.yMax(), 600.f);
  EXPECT_FLOAT_EQ(card.transform().localScale().x, card.transform().localScale().y);
}

}  // namespace
}  // namespace ui_test
