// The HUD and the menu on screens of many shapes: every control the player can see is whole on
// the screen and clear of every other, the menu card fits, and the game-over buttons stay
// centred over the ones that show.

#include "world/ui/hud_layout.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/templates.h"
#include "engine/ui/canvas.h"
#include "engine/ui/pointer_handler.h"
#include "engine/ui/rect_transform.h"
#include "game/core/scene_contract.h"
#include "tests/support/harness.h"
#include "world/scenes/game_play_scene.h"

namespace {

struct Screen {
  int width;
  int height;
};

// Tall and wide phones, the reference screen, an ultrawide window and a very short one, plus the
// two shapes either side of the switch between the narrow and the wide arrangement.
const Screen kScreens[] = {{360, 640},  {360, 840},  {1280, 720}, {2560, 1080},
                           {2560, 600}, {1024, 768}, {1440, 960}, {1439, 960}};

std::string Describe(const Screen& s) {
  return std::to_string(s.width) + "x" + std::to_string(s.height);
}

class HudLayoutTest : public ::testing::TestWithParam<Screen> {
 protected:
  void SetUp() override {
    engine::Canvas::SetScreenSize(
        {static_cast<float>(GetParam().width), static_cast<float>(GetParam().height)});
    world::RegisterGamePlayScene(harness.runtime().scenes());
    ASSERT_TRUE(harness.LoadScene(game::scenes::kGamePlayScene));
    harness.Step();
  }
  void TearDown() override { engine::Templates::Clear(); }

  engine::Rect RectOf(std::string_view name) {
    engine::GameObject* object = harness.FindWidgetObject(name);
    return object ? engine::RectTransform::Of(*object)->WorldRect() : engine::Rect{};
  }

  void ExpectOnScreen(std::string_view name, const engine::Rect& r) {
    const float w = static_cast<float>(GetParam().width);
    const float h = static_cast<float>(GetParam().height);
    constexpr float kSlack = 0.01f;  // pixels
    EXPECT_TRUE(r.xMin() >= -kSlack && r.yMin() >= -kSlack && r.xMax() <= w + kSlack &&
                r.yMax() <= h + kSlack)
        << name << " runs off the screen: " << r.xMin() << ", " << r.yMin() << " .. " << r.xMax()
        << ", " << r.yMax();
  }

  testing_support::Harness harness;
};

TEST_P(HudLayoutTest, EveryHudControlIsOnScreenAndClearOfTheOthers) {
  // Everything that can show at once shows: the context and magic buttons too. The drop button
  // takes the pick-up button's place and never shows beside it.
  harness.FindWidgetObject("menuUI")->SetActive(false);
  std::set<std::string> names;
  for (const world::HudSlot& slot : world::HudSlots()) {
    if (slot.name == "dropButton") continue;
    harness.FindWidgetObject(slot.name)->SetActive(true);
    // The stick's ring is what takes the thumb; its area is only its place.
    names.insert(slot.name == "joystickArea" ? "joystick" : std::string(slot.name));
  }
  harness.FindWidgetObject("miniMap")->SetActive(true);
  // Controls added to the HUD without a slot are checked as they are.
  engine::GameObject* hud = harness.FindWidgetObject("defaultUI");
  ASSERT_NE(hud, nullptr);
  for (engine::PointerHandler* handler :
       hud->GetComponentsInChildren<engine::PointerHandler>(false)) {
    names.insert(handler->gameObject().name);
  }
  harness.Step();
  ASSERT_GT(names.size(), 20u);

  std::vector<std::pair<std::string, engine::Rect>> shown;
  for (const std::string& name : names) {
    ASSERT_TRUE(harness.IsWidgetVisible(name)) << name;
    shown.emplace_back(name, RectOf(name));
    ExpectOnScreen(name, shown.back().second);
  }
  for (size_t i = 0; i < shown.size(); ++i) {
    for (size_t j = i + 1; j < shown.size(); ++j) {
      EXPECT_FALSE(shown[i].second.Overlaps(shown[j].second))
          << shown[i].first << " overlaps " << shown[j].first;
    }
  }
}

TEST_P(HudLayoutTest, TheMenuCardFitsTheScreen) {
  ExpectOnScreen("menuFrame", RectOf("menuFrame"));
  ExpectOnScreen("resumeButton", RectOf("resumeButton"));
  ExpectOnScreen("settingsToggle", RectOf("settingsToggle"));
}

TEST_P(HudLayoutTest, EveryMenuPageKeepsItsControlsInsideTheCardApartAndLargeEnoughToRead) {
  harness.FindWidgetObject("menuUI")->SetActive(true);
  const char* pages[] = {"page_player", "page_upgrades", "page_magic", "page_getPoints",
                         "page_settings"};
  for (const char* page : pages) {
    SCOPED_TRACE(page);
    for (const char* other : pages) harness.FindWidgetObject(other)->SetActive(other == page);
    harness.Step();
    const engine::Rect card = RectOf("menuFrame");
    std::vector<std::pair<std::string, engine::Rect>> shown;
    for (engine::PointerHandler* handler :
         harness.FindWidgetObject("menuFrame")->GetComponentsInChildren<engine::PointerHandler>()) {
      const std::string& name = handler->gameObject().name;
      if (name == "menuFrame" || name == "menuTabs" || name == "menuPages" ||
          name.rfind("page_", 0) == 0 || name == "fullMiniMap") {
        continue;  // the boxes that hold the controls
      }
      const engine::Rect r = RectOf(name);
      EXPECT_TRUE(r.xMin() >= card.xMin() - 0.5f && r.xMax() <= card.xMax() + 0.5f &&
                  r.yMin() >= card.yMin() - 0.5f && r.yMax() <= card.yMax() + 0.5f)
          << name << " leaves the card";
      shown.emplace_back(name, r);
    }
    ASSERT_GT(shown.size(), 6u);
    for (size_t i = 0; i < shown.size(); ++i) {
      for (size_t j = i + 1; j < shown.size(); ++j) {
        EXPECT_FALSE(shown[i].second.Overlaps(shown[j].second))
            << shown[i].first << " overlaps " << shown[j].first;
      }
    }
  }
  // A tab a finger can hit and whose word can be read, on a phone held upright too.
  EXPECT_GE(RectOf("settingsToggle").height, 24.f);
  EXPECT_GE(RectOf("resumeButton").height, 24.f);
}

TEST_P(HudLayoutTest, GameOverButtonsStayCentredOverTheOnesThatShow) {
  harness.FindWidgetObject("gameOverItems")->SetActive(true);
  const float middle = static_cast<float>(GetParam().width) * 0.5f;
  harness.Step();
  // All three: the middle one on the centre line, the others either side.
  EXPECT_NEAR(RectOf("restartButton").center().x, middle, 0.5f);
  EXPECT_NEAR(RectOf("moreGamesButton").center().x + RectOf("resetBossesButton").center().x,
              2.f * middle, 0.5f);
  harness.FindWidgetObject("resetBossesButton")->SetActive(false);
  harness.Step();
  const engine::Rect left = RectOf("moreGamesButton");
  const engine::Rect right = RectOf("restartButton");
  EXPECT_NEAR(left.center().x + right.center().x, 2.f * middle, 0.5f);
  EXPECT_LT(left.xMax(), right.xMin());
  ExpectOnScreen("moreGamesButton", left);
  ExpectOnScreen("restartButton", right);
}

INSTANTIATE_TEST_SUITE_P(Screens, HudLayoutTest, ::testing::ValuesIn(kScreens),
                         [](const auto& info) { return Describe(info.param); });

}  // namespace
