// The run-time map marker and the full-screen map's icons.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/scene_manager.h"
#include "engine/core/templates.h"
#include "engine/core/transform.h"
#include "engine/kits/map_item.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_factory.h"
#include "game/core/full_screen_map.h"
#include "game/core/game_controller.h"
#include "game/core/mini_map_item_placer.h"
#include "tests/support/harness.h"

namespace {

constexpr const char* kScene = "MapScene";
// Names under which the fixture registers its templates. The registry is static, so the placer
// test, which does not use the fixture, registers the graphic name again for itself.
constexpr const char* kIconTemplate = "Test/MapIcon";
constexpr const char* kGraphicTemplate = "Test/MapGraphic";

// Stands in for the map's icon prefab. The tests read the sprite from the Image and the position
// and size from the RectTransform, so both components must be here.
engine::GameObject& BuildIcon(engine::Scene& scene) {
  engine::GameObject& icon = scene.CreateObject("icon");
  icon.AddComponent<engine::RectTransform>();
  icon.AddComponent<engine::Image>();
  return icon;
}

// Holds one loaded scene with a session, a closed map page and a camera above the ground. The raw
// pointers point into that scene and are filled by its builder, so they are usable only after
// LoadScene has succeeded.
class MapsTest : public ::testing::Test {
 protected:
  // The templates are registered before the scene is loaded, and the builder runs during
  // LoadScene, storing what it creates through the captured fixture.
  void SetUp() override {
    engine::Templates::Register(kIconTemplate, BuildIcon);
    engine::Templates::Register(kGraphicTemplate, [](engine::Scene& scene) -> engine::GameObject& {
      return scene.CreateObject("graphic");
    });
    h.runtime().scenes().Register(kScene, [this](engine::Scene& scene) {
      session = &scene.CreateObject("GameController").AddComponent<game::GameController>();
      engine::GameObject& canvas = engine::CreateCanvas("canvas");
      page = &engine::CreateUiObject("fullMap", canvas.transform(), {1000.f, 500.f});
      // The page is switched off before FullScreenMap is attached, so the map's references are in
      // place by the time Open() first activates it.
      page->SetActive(false);
      layer = &engine::CreateUiObject("icons", page->transform(), {1000.f, 500.f});
      arrow = &engine::CreateUiObject("arrow", layer->transform(), {40.f, 40.f});
      engine::GameObject& cameraObject = scene.CreateObject("mapCamera");
      cameraObject.transform().SetPosition({0.f, 300.f, 0.f});
      // Pitched by 90 degrees from 300 units up, the camera looks straight down: world x runs to
      // the right on the map and world z runs upwards.
      cameraObject.transform().SetRotation(engine::Quaternion::Euler(90.f, 0.f, 0.f));
      auto& camera = cameraObject.AddComponent<engine::Camera>();
      camera.orthographic = true;
      // This is half the visible height, so the view is 200 world units tall.
      camera.SetOrthographicSize(100.f);
      camera.SetEnabled(false);
      map = &page->AddComponent<game::FullScreenMap>();
      map->iconsParent = engine::RectTransform::Of(*layer);
      map->fullScreenMapCamera = &camera;
      map->playerIconRect = engine::RectTransform::Of(*arrow);
      map->buttonItemTemplate = engine::Template{kIconTemplate};
    });
    // A fatal failure here makes gtest skip the test body, which would otherwise use pointers that
    // are still null.
    ASSERT_TRUE(h.LoadScene(kScene));
    h.Step();
  }
  // Empties the static registry so that these templates do not carry over into the next test.
  void TearDown() override { engine::Templates::Clear(); }

  // The marker has not yet run a frame when it is returned. Tests change its offset or switch it
  // off first and then call Step(), so the map meets it in its final state.
  engine::MapItem& Marker(const std::string& icon, engine::Vector3 at, float size = 20.f) {
    engine::GameObject& object = h.scene().CreateObject(icon + "Object");
    object.transform().SetPosition(at);
    auto& item = object.AddComponent<engine::MapItem>();
    item.icon = icon;
    item.size = size;
    return item;
  }
  // Activates the page and runs one frame, so the checks that follow see the icons the map made.
  void Open() {
    page->SetActive(true);
    h.Step();
  }
  void Close() {
    page->SetActive(false);
    h.Step();
  }
  // Handles whose object no longer exists are left out, so the result can be shorter than
  // iconItems.
  std::vector<engine::Image*> Icons() const {
    std::vector<engine::Image*> out;
    for (const auto& icon : map->iconItems) {
      if (auto* object = icon.Get()) out.push_back(object->GetComponent<engine::Image>());
    }
    return out;
  }

  testing_support::Harness h;
  // Owned by the scene, not by the fixture.
  game::GameController* session = nullptr;
  engine::GameObject* page = nullptr;
  engine::GameObject* layer = nullptr;
  engine::GameObject* arrow = nullptr;
  game::FullScreenMap* map = nullptr;
};

TEST_F(MapsTest, BeforeTheSessionStartsTheMapShowsNoIconsAndNoArrow) {
  // The next test shows an icon for this same marker, so the zero below comes from the session not
  // having started.
  Marker("MapIcon_Prey", {10.f, 0.f, 10.f});
  h.Step();
  Open();
  EXPECT_EQ(map->iconCount(), 0u);
  EXPECT_FALSE(arrow->activeSelf());
}

// Five markers are placed but only two qualify: the others have no icon name, a disabled component
// or an inactive object.
TEST_F(MapsTest, OpeningTwiceLeavesOneIconPerShownMarkerAndClosingRemovesThem) {
  session->isGameStarted = true;
  Marker("MapIcon_Prey", {10.f, 0.f, 10.f});
  Marker("MapIcon_Foe", {-10.f, 0.f, 10.f});
  Marker("", {0.f, 0.f, 5.f});  // no icon sprite
  engine::MapItem& off = Marker("MapIcon_Quest", {0.f, 0.f, 0.f});
  off.SetEnabled(false);
  engine::MapItem& hidden = Marker("MapIcon_Home", {0.f, 0.f, 0.f});
  hidden.gameObject().SetActive(false);  // not started: no target yet
  h.Step();

  Open();
  EXPECT_EQ(map->iconCount(), 2u);
  Close();
  EXPECT_EQ(map->iconCount(), 0u);
  // Checks the layer as well as the list, so icon objects left behind on closing would be noticed.
  EXPECT_EQ(layer->transform().childCount(), 1);  // the arrow alone
  Open();
  Close();
  Open();
  EXPECT_EQ(map->iconCount(), 2u);
  // Two icons and the arrow. Icons surviving from the earlier openings would raise this number.
  EXPECT_EQ(layer->transform().childCount(), 3);
  // No player yet: the arrow waits for one.
  EXPECT_FALSE(arrow->activeSelf());
}

TEST_F(MapsTest, AnIconSitsWhereTheCameraSeesItsTargetAtAQuarterMoreThanItsSize) {
  session->isGameStarted = true;
  engine::MapItem& item = Marker("MapIcon_Prey", {50.f, 30.f, -25.f}, 16.f);
  // Added to the object's position, this puts the tracked point at (60, 35, -25).
  item.offset = {10.f, 5.f, 0.f};
  h.Step();
  Open();
  ASSERT_EQ(map->iconCount(), 1u);
  engine::Image* icon = Icons().front();
  EXPECT_EQ(icon->sprite, "MapIcon_Prey");
  const auto* rect = engine::RectTransform::Of(icon->gameObject());
  // The camera sees 200 x 200 world units at the layer's shape of 2:1, so 400 x 200: x 60
  // (with the offset) is 60 / 400 of the layer's 1000 right of its centre, z -25 is 25 / 200 of
  // its 500 below it. Heights play no part.
  EXPECT_NEAR(rect->anchoredPosition().x, 150.f, 1e-3f);
  EXPECT_NEAR(rect->anchoredPosition().y, -62.5f, 1e-3f);
  // 16 * 1.25 = 20 on both axes.
  EXPECT_EQ(rect->sizeDelta(), engine::Vector2(20.f, 20.f));
  // With the anchors at the layer's centre, the anchored position checked above is an offset from
  // that centre.
  EXPECT_EQ(rect->anchorMin(), engine::Vector2(0.5f, 0.5f));
}

// Home is created before Prey yet must come after it among the children, so the order follows the
// icon's name and not its creation.
TEST_F(MapsTest, FindsAndCharactersLieOverCreatures) {
  session->isGameStarted = true;
  Marker("MapIcon_Home", {0.f, 0.f, 0.f});
  Marker("MapIcon_Prey", {5.f, 0.f, 0.f});
  Marker("icon_map_red_boss", {5.f, 0.f, 5.f});  // any name holding a listed one
  h.Step();
  Open();
  ASSERT_EQ(map->iconCount(), 3u);
  const auto& children = layer->transform().children();
  // Icons built from the template carry an Image, so a child without one is reported as the arrow.
  auto sprite = [&](int i) {
    const auto* image =
        children[static_cast<size_t>(i)]->gameObject().GetComponent<engine::Image>();
    return image ? image->sprite : std::string("(arrow)");
  };
  EXPECT_EQ(sprite(0), "MapIcon_Prey");
  // The two upper icons may come in either order. With Prey at 0 and these at 2 and 3, index 1 is
  // left for the arrow.
  std::vector<std::string> above = {sprite(2), sprite(3)};
  EXPECT_NE(std::find(above.begin(), above.end(), "MapIcon_Home"), above.end());
  EXPECT_NE(std::find(above.begin(), above.end(), "icon_map_red_boss"), above.end());
}

TEST(MiniMapItemPlacerTest, AddsAMarkerOnlyWithBothGraphicAndIconAndRemovesItAtOnce) {
  testing_support::Harness h;
  engine::Templates::Register(kGraphicTemplate, [](engine::Scene& scene) -> engine::GameObject& {
    return scene.CreateObject("graphic");
  });
  struct Case {
    const char* graphic;
    const char* icon;
    bool added;
  };
  // The four combinations of present and empty names; only the first may give a marker.
  const Case cases[] = {
      {kGraphicTemplate, "MapIcon_Quest", true},
      {"", "MapIcon_Quest", false},
      {kGraphicTemplate, "", false},
      {"", "", false},
  };
  for (const Case& c : cases) {
    // A fresh object for each case keeps the marker count independent of earlier cases.
    engine::GameObject& object = h.scene().CreateObject("book");
    auto& placer = object.AddComponent<game::MiniMapItemPlacer>();
    placer.miniMapGraphicTemplate = engine::Template{c.graphic};
    placer.miniMapIcon = c.icon;
    placer.mapItemSize = 14.f;
    placer.CreateMiniMapItem();
    placer.CreateMiniMapItem();  // a second call adds nothing more
    const auto markers = object.GetComponents<engine::MapItem>();
    ASSERT_EQ(markers.size(), c.added ? 1u : 0u) << c.graphic << " / " << c.icon;
    if (c.added) {
      const engine::MapItem& item = *markers.front();
      EXPECT_EQ(placer.mapItem.Get(), &item);
      EXPECT_EQ(item.icon, "MapIcon_Quest");
      EXPECT_EQ(item.size, 14.f);
      // Apart from the target, these values have no counterpart set on the placer above, so they
      // are what CreateMiniMapItem() gives a marker by itself.
      EXPECT_FALSE(item.showOffScreen);
      EXPECT_FALSE(item.interactable);
      EXPECT_TRUE(item.infoText.empty());
      EXPECT_EQ(item.offScreenBorder, 0.01f);
      EXPECT_EQ(item.offScreenSize, 10.f);
      EXPECT_EQ(item.effect, engine::MapItemEffect::kNone);
      EXPECT_FALSE(item.target);  // tracks its own object
    }
    // No Step() follows before the checks, so the component must be gone when the call returns,
    // not at the end of the frame. The cases without a marker also pass through here.
    placer.DestroyMiniMapItem();
    EXPECT_TRUE(object.GetComponents<engine::MapItem>().empty());
    EXPECT_FALSE(placer.mapItem);
    placer.DestroyMiniMapItem();  // nothing left: nothing happens
  }
  engine::Templates::Clear();
}

}  // namespace
