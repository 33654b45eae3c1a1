// The game scene's first-time hints come up in their situations, and only then.

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/time/time.h"
#include "engine/ui/canvas.h"
#include "engine/ui/pointer_handler.h"
#include "engine/ui/rect_transform.h"
#include "game/core/tutorial_controller.h"
#include "game/player/survival_meters.h"
#include "tests/support/session_fixture.h"
#include "world/ui/hud_layout.h"

namespace game_test {
namespace {

using game::TutorialController;

class TutorialHintsTest : public SessionTest {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    MarkHintsSeen(0);  // a newcomer
  }
  engine::Rect RectOf(std::string_view name) {
    engine::GameObject* object = harness.FindWidgetObject(name);
    return object ? engine::RectTransform::Of(*object)->WorldRect() : engine::Rect{};
  }
  bool HintOpen() {
    engine::GameObject* panel = harness.FindWidgetObject("TutorialView", false);
    return panel && !panel->IsDestroying() && panel->activeInHierarchy();
  }
  /// Marks hints as seen on an earlier run, so a test sees only the one it is about.
  void Seen(std::initializer_list<const char*> names) {
    for (const char* name : names) harness.prefs().SetInt(name, TutorialController::kShownMarker);
  }
  static void DrainTo(game::SurvivalMeter& meter, float fill) {
    meter.Decrement(meter.value() - fill * meter.max());
  }
  /// Plays until the session has started (the loading steps take 5.5 s of game time).
  void Play() {
    StartSinglePlayer();
    harness.Advance(6.0);
  }
};

TEST_F(TutorialHintsTest, TheTitleScreenShowsNoHintAndPlayingShowsTheFirstSteps) {
  harness.AdvanceReal(2.0);
  EXPECT_FALSE(HintOpen());
  ASSERT_NE(session->tutorialController.Get(), nullptr);
  EXPECT_TRUE(session->tutorialController->ShownHints().empty());

  Seen({"HuntingHint"});
  Play();
  harness.AdvanceReal(0.5);
  ASSERT_TRUE(HintOpen());
  EXPECT_NE(harness.ReadText("tutorialText").find("stick"), std::string::npos);
  // Read on the go: the cat walks on under the card.
  EXPECT_TRUE(session->CanInteract());
  EXPECT_TRUE(harness.DragJoystick({0.f, 1.f}, 10));
  harness.ReleaseJoystick();
  ASSERT_TRUE(harness.PressWidget("tutorialOkButton"));
  harness.Step();
  EXPECT_FALSE(HintOpen());
  EXPECT_TRUE(session->CanInteract());
  EXPECT_EQ(session->tutorialController->ShownHints(),
            (std::vector<std::string>{"FirstStepsHint", "HuntingHint"}));
}

TEST_F(TutorialHintsTest, TheHintCardStaysClearOfTheHudOnScreensOfEveryShape) {
  Play();
  harness.AdvanceReal(0.5);
  ASSERT_TRUE(HintOpen());
  // Everything that can show at once beside it: the context, family and magic buttons and the eat
  // bar too (the drop button only ever takes the pick-up button's place), and any control
  // added to the HUD without a slot.
  std::set<std::string> names;
  for (const world::HudSlot& slot : world::HudSlots()) {
    if (slot.name == "dropButton") continue;
    harness.FindWidgetObject(slot.name)->SetActive(true);
    names.insert(slot.name == "joystickArea" ? "joystick" : std::string(slot.name));
  }
  engine::GameObject* hud = harness.FindWidgetObject("defaultUI");
  ASSERT_NE(hud, nullptr);
  for (engine::PointerHandler* handler :
       hud->GetComponentsInChildren<engine::PointerHandler>(false)) {
    names.insert(handler->gameObject().name);
  }
  // From an upright 9:21 phone to a 21:9 monitor and a very short window, with the shapes
  // either side of the HUD's switch to its row arrangement.
  const engine::Vector2 screens[] = {
      {360.f, 640.f},  {360.f, 840.f},  {1080.f, 1080.f}, {1024.f, 768.f},  {1280.f, 720.f},
      {1439.f, 960.f}, {1440.f, 960.f}, {2520.f, 1080.f}, {2560.f, 1080.f}, {2560.f, 600.f}};
  for (const engine::Vector2 screen : screens) {
    SCOPED_TRACE(std::to_string(static_cast<int>(screen.x)) + "x" +
                 std::to_string(static_cast<int>(screen.y)));
    engine::Canvas::SetScreenSize(screen);
    harness.Step(2);
    ASSERT_TRUE(HintOpen());
    const engine::Rect card = RectOf("tutorialCard");
    EXPECT_TRUE(card.xMin() >= 0.f && card.yMin() >= 0.f && card.xMax() <= screen.x &&
                card.yMax() <= screen.y);
    for (const std::string& name : names) {
      ASSERT_TRUE(harness.IsWidgetVisible(name)) << name;
      EXPECT_FALSE(card.Overlaps(RectOf(name))) << "the card covers " << name;
    }
  }
  engine::Canvas::SetScreenSize({1280.f, 720.f});
  EXPECT_GT(names.size(), 20u);
}

TEST_F(TutorialHintsTest, SituationsBringUpTheirHintsOnce) {
  Seen({"FirstStepsHint", "HuntingHint", "MagicHint"});
  Play();
  harness.AdvanceReal(0.5);
  ASSERT_FALSE(HintOpen()) << harness.ReadText("tutorialText");

  struct Case {
    const char* hint;
    std::function<void()> bringUp;
  };
  const Case cases[] = {
      {"EatingHint", [this] { ui->ShowEatButton(true); }},
      {"DrinkingHint", [this] { ui->ShowDrinkButton(true); }},
      {"ThirstWarningHint", [this] { DrainTo(session->survival->water, 0.25f); }},
      {"HungerWarningHint", [this] { DrainTo(session->survival->hunger, 0.25f); }},
  };
  for (const Case& c : cases) {
    c.bringUp();
    harness.AdvanceReal(0.5);
    ASSERT_TRUE(HintOpen()) << c.hint;
    EXPECT_TRUE(session->tutorialController->IsTutorialShown(c.hint));
    ASSERT_TRUE(harness.PressWidget("tutorialOkButton")) << c.hint;
    harness.Step();
  }
  ui->ShowEatButton(false);
  harness.Step();
  ui->ShowEatButton(true);
  harness.AdvanceReal(0.5);
  EXPECT_FALSE(HintOpen());
}

TEST_F(TutorialHintsTest, TheMenuHintLeavesTheMenuPaused) {
  Seen({"FirstStepsHint", "HuntingHint", "MagicHint"});
  Play();
  ASSERT_TRUE(harness.PressWidget("menuButton"));
  harness.AdvanceReal(0.5);
  ASSERT_TRUE(HintOpen());
  ASSERT_TRUE(harness.PressWidget("tutorialOkButton"));
  harness.Step();
  EXPECT_EQ(session->GameState(), game::Constants::kGameStatePaused);
  EXPECT_EQ(engine::Time::timeScale(), 0.f);
}

}  // namespace
}  // namespace game_test
