// The game scene's maps: the full-screen map page shows the world's markers and the cat.

#include <gtest/gtest.h>

#include "engine/core/scene.h"
#include "engine/kits/map_item.h"
#include "engine/kits/mini_map.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "game/core/full_screen_map.h"
#include "tests/support/session_fixture.h"

namespace game_test {
namespace {

class MapScreensTest : public SessionTest {
 protected:
  // Looks the page up afresh on each call and gives null if either the widget or its component is
  // missing.
  game::FullScreenMap* Map() {
    engine::GameObject* page = harness.FindWidgetObject("fullMiniMap");
    return page ? page->GetComponent<game::FullScreenMap>() : nullptr;
  }
};

TEST_F(MapScreensTest, TheMapButtonShowsEveryMarkerAndTheCatFacingItsWay) {
  ASSERT_NE(Map(), nullptr);
  StartSinglePlayer();
  harness.Advance(6.0);
  // Facing east: the arrow turns a quarter clockwise.
  player->transform().SetRotation(engine::Quaternion::Euler(0.f, 90.f, 0.f));
  harness.Step();
  size_t markers = 0;
  for (const engine::MapItem* item : harness.scene().FindObjectsOfType<engine::MapItem>()) {
    // Disabled items and items without an icon get no place on the page, so they are left out of
    // the expected count.
    if (item->enabled() && !item->icon.empty()) ++markers;
  }
  // With no markers at all, the later comparison of counts would pass at 0 == 0 and prove nothing.
  ASSERT_GT(markers, 0u);

  ASSERT_TRUE(harness.PressWidget("mapButton"));
  ASSERT_TRUE(harness.IsWidgetVisible("fullMiniMap"));
  EXPECT_EQ(Map()->iconCount(), markers);
  ASSERT_TRUE(harness.IsWidgetVisible("fullMapPlayerIcon"));
  engine::GameObject* arrow = harness.FindWidgetObject("fullMapPlayerIcon");
  // A clockwise turn on the screen is negative about z, so -90 degrees reads back as 270.
  EXPECT_NEAR(arrow->transform().eulerAngles().z, 270.f, 0.01f);
  const engine::Vector3 cat = player->transform().position();
  // The cat's height is dropped because the map is flat: only x and z decide where the arrow
  // stands.
  const engine::Vector2 expected = Map()->MapPosition({cat.x, 0.f, cat.z});
  EXPECT_EQ(engine::RectTransform::Of(*arrow)->anchoredPosition(), expected);
  // The corner map follows the cat.
  const auto* corner = harness.scene().FindObjectOfType<engine::MiniMap>(true);
  ASSERT_NE(corner, nullptr);
  EXPECT_EQ(corner->target.Get(), &player->transform());
}

}  // namespace
}  // namespace game_test
