/*
 * Checks how map items and a mini map find each other, how an item's icon lives under the map, and
 * when the icon and the listing go away. Each test gets its own harness and builds its own
 * objects. Pairing and icon creation are looked for only after h.Step(), so a test that reads
 * miniMap(), iconObject() or items() steps first. The icons come from a template registered before
 * each test under the name that MakeItem gives the item.
 */
#include "engine/kits/map_item.h"

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/scene_manager.h"
#include "engine/core/templates.h"
#include "engine/kits/mini_map.h"
#include "tests/engine/math/math_expect.h"
#include "tests/support/harness.h"
#include "tests/support/log_capture.h"

namespace {

using engine::GameObject;
using engine::MapItem;
using engine::MiniMap;
using engine::Ref;
using engine::Vector3;

class MapItemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Templates::Register("Icons/Den", [](engine::Scene& scene) -> GameObject& {
      return scene.CreateObject("DenIcon");
    });
  }
  // The registry is reached through static calls and is not part of the harness, so it is emptied
  // here to keep one test's templates out of the next.
  void TearDown() override { engine::Templates::Clear(); }

  static MapItem& MakeItem(const char* name) {
    auto& item = GameObject::Create(name).AddComponent<MapItem>();
    item.graphicTemplate = {"Icons/Den"};
    return item;
  }

  static MiniMap& MakeMap() { return GameObject::Create("MiniMap").AddComponent<MiniMap>(); }

  testing_support::Harness h;
};

TEST_F(MapItemTest, ItemsJoinTheMapWhicheverStartsFirst) {
  MapItem& early = MakeItem("early");
  h.Step();
  EXPECT_EQ(early.miniMap(), nullptr) << "no map yet";
  MiniMap& map = MakeMap();
  MapItem& late = MakeItem("late");
  h.Step();
  // The comparison is ordered: the item that was waiting before the map existed comes ahead of the
  // one made after it.
  EXPECT_EQ(map.items(), (std::vector<MapItem*>{&early, &late}));
  for (MapItem* item : {&early, &late}) {
    EXPECT_EQ(item->miniMap(), &map);
    ASSERT_NE(item->iconObject(), nullptr);
    EXPECT_EQ(item->iconObject()->transform().parent(), &map.transform());
  }
  EXPECT_NE(early.iconObject(), late.iconObject());
  h.Step();
  EXPECT_EQ(map.transform().childCount(), 2) << "one icon each, made once";
}

TEST_F(MapItemTest, PositionFollowsTheTargetOrTheOwnObject) {
  MapItem& item = MakeItem("item");
  item.transform().SetPosition({1.f, 0.f, 2.f});
  item.offset = {0.f, 3.f, 0.f};
  EXPECT_TRUE(engine::test::Near(item.worldPosition(), {1.f, 3.f, 2.f}));
  GameObject& den = GameObject::Create("den");
  den.transform().SetPosition({-5.f, 0.f, 5.f});
  item.target = &den.transform();
  EXPECT_TRUE(engine::test::Near(item.worldPosition(), {-5.f, 3.f, 5.f}));
  // The reference den dangles from here on; the item has to notice that its target is gone and use
  // its own transform again.
  engine::DestroyImmediate(den);
  EXPECT_EQ(&item.targetTransform(), &item.transform()) << "a destroyed target falls back";
}

TEST_F(MapItemTest, IconIsShownWhileTheItemIsEnabledAndActive) {
  MakeMap();
  MapItem& item = MakeItem("item");
  h.Step();
  GameObject* icon = item.iconObject();
  ASSERT_NE(icon, nullptr);
  EXPECT_TRUE(icon->activeSelf());
  // The icon hangs under the map, not under the item, so hiding the item does not hide it by
  // itself. Both switches, on the component and on its object, must reach the icon at once, with
  // no step in between.
  item.SetEnabled(false);
  EXPECT_FALSE(icon->activeSelf());
  item.SetEnabled(true);
  item.gameObject().SetActive(false);
  EXPECT_FALSE(icon->activeSelf());
  item.gameObject().SetActive(true);
  EXPECT_TRUE(icon->activeSelf());
}

TEST_F(MapItemTest, DestroyItemRemovesMarkerAndIcon) {
  MiniMap& map = MakeMap();
  MapItem& later = MakeItem("later");
  MapItem& now = MakeItem("now");
  h.Step();
  // A Ref tests false once its object is destroyed, so these can still be asked after the plain
  // references dangle.
  Ref<GameObject> laterIcon = later.iconObject();
  Ref<GameObject> nowIcon = now.iconObject();
  Ref<MapItem> laterRef = &later;

  // With true the icon is gone when the call returns; with false, below, the item leaves the list
  // at once but is destroyed only by the next step.
  now.DestroyItem(true);
  EXPECT_FALSE(nowIcon);
  EXPECT_EQ(map.items(), (std::vector<MapItem*>{&later}));

  later.DestroyItem(false);
  EXPECT_TRUE(laterRef) << "lives until the end of the frame";
  EXPECT_TRUE(map.items().empty()) << "but no longer listed";
  h.Step();
  EXPECT_FALSE(laterRef);
  EXPECT_FALSE(laterIcon);
  EXPECT_EQ(map.transform().childCount(), 0);
  EXPECT_NE(GameObject::Find("later"), nullptr) << "the marked object itself stays";
}

TEST_F(MapItemTest, IconsGoWithTheirItemsWhenAKeptMapOutlivesTheScene) {
  h.runtime().scenes().Register("Next", [](engine::Scene&) {});
  MiniMap& map = MakeMap();
  // The map survives the load while the item goes with the old scene. Its icon is a child of the
  // kept map, so it would stay behind unless the item's end removes it.
  engine::DontDestroyOnLoad(map.gameObject());
  MakeItem("item");
  h.Step();
  ASSERT_EQ(map.transform().childCount(), 1);
  ASSERT_TRUE(h.LoadScene("Next"));
  EXPECT_EQ(map.transform().childCount(), 0);
  EXPECT_TRUE(map.items().empty());
}

TEST_F(MapItemTest, MissingGraphicTemplateIsLoggedAndTheItemStillCounts) {
  MiniMap& map = MakeMap();
  MapItem& item = MakeItem("item");
  item.graphicTemplate = {"Icons/Nowhere"};
  // The capture has to exist before the step, because that is where the missing template is looked
  // up.
  engine::test::LogCapture log;
  h.Step();
  EXPECT_FALSE(log.Problems().empty());
  EXPECT_EQ(item.iconObject(), nullptr);
  EXPECT_EQ(map.items(), (std::vector<MapItem*>{&item}));
}

}  // namespace
