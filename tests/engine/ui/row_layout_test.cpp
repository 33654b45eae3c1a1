/*
 * Checks that RowLayout spreads a row's active children evenly about its centre, changing x but
 * not y, and does so again when children are shown or hidden.
 */
#include "engine/ui/row_layout.h"

#include <string>

#include "tests/engine/ui/ui_fixture.h"

namespace ui_test {
namespace {

TEST_F(UiFixture, ARowCentresTheChildrenThatShowAndKeepsTheirHeights) {
  engine::GameObject& row = Box("row", {960.f, 540.f}, {1000.f, 100.f});
  auto& layout = row.AddComponent<engine::RowLayout>();
  layout.spacing = 300.f;
  engine::GameObject* children[3];
  const float heights[] = {-100.f, 0.f, 40.f};
  for (int i = 0; i < 3; ++i) {
    // Starts at x = 999, which no case expects, so a child the layout missed would be noticed.
    children[i] =
        &Box("child" + std::to_string(i), {999.f, heights[i]}, {200.f, 80.f}, &row.transform());
  }
  struct Case {
    bool shown[3];
    float x[3];  // expected anchoredPosition.x of the shown ones, in order
  };
  // With n shown, the k-th sits at (k - (n - 1) / 2) * 300: two give -150 and 150. Hidden ones
  // take no slot, and the spare zeros are never read.
  const Case cases[] = {{{true, true, true}, {-300.f, 0.f, 300.f}},
                        {{true, false, true}, {-150.f, 150.f, 0.f}},
                        {{false, true, false}, {0.f, 0.f, 0.f}}};
  for (const Case& c : cases) {
    for (int i = 0; i < 3; ++i) children[i]->SetActive(c.shown[i]);
    h.Step();
    int n = 0;
    for (int i = 0; i < 3; ++i) {
      if (!c.shown[i]) continue;
      const auto* rt = engine::RectTransform::Of(*children[i]);
      EXPECT_FLOAT_EQ(rt->anchoredPosition().x, c.x[n++]) << i;
      EXPECT_FLOAT_EQ(rt->anchoredPosition().y, heights[i]) << i;
    }
  }
}

}  // namespace
}  // namespace ui_test
