// First-time hints: shown once per name, case-sensitively, after a real-time delay, with or
// without stopping the game clock.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/scene_manager.h"
#include "engine/core/templates.h"
#include "engine/core/transform.h"
#include "engine/time/time.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_factory.h"
#include "game/core/game_controller.h"
#include "game/core/tutorial_check.h"
#include "game/core/tutorial_controller.h"
#include "game/core/tutorial_view.h"
#include "game/core/vel_prefs.h"
#include "tests/support/harness.h"

namespace {

using game::TutorialController;

constexpr const char* kScene = "TutorialScene";
constexpr const char* kTemplate = "Test/HintPanel";

// Builds the panel the controller opens through the template: a root whose view points at the hint
// text, the button and the button's caption. The tests find and press these objects by name, so a
// name changed here must also change in the lookups below.
engine::GameObject& BuildPanel(engine::Scene& scene) {
  engine::GameObject& root = scene.CreateObject("hintPanel");
  root.AddComponent<engine::RectTransform>();
  auto& view = root.AddComponent<game::TutorialView>();
  view.tutorialText =
      &engine::CreateUiObject("hintText", root.transform()).AddComponent<engine::Text>();
  engine::GameObject& ok = engine::CreateUiObject("hintOk", root.transform(), {200.f, 80.f});
  ok.AddComponent<engine::Image>();
  view.button = &ok.AddComponent<engine::Button>();
  view.buttonText =
      &engine::CreateUiObject("hintOkText", ok.transform()).AddComponent<engine::Text>();
  return root;
}

class TutorialTest : public ::testing::Test {
 protected:
  // Registers the panel template, then loads a scene whose builder fills in the pointers the tests
  // use. The assertion stops the setup when loading fails, because those pointers would still be
  // null.
  void SetUp() override {
    engine::Templates::Register(kTemplate, BuildPanel);
    h.runtime().scenes().Register(kScene, [this](engine::Scene& scene) {
      engine::GameObject& canvas = engine::CreateCanvas("canvas");
      // Gives the canvas a child before any panel exists, so that the sibling order of a panel can
      // be checked against something.
      engine::CreateUiObject("hudButton", canvas.transform());
      session = &scene.CreateObject("GameController").AddComponent<game::GameController>();
      tutorials = &scene.CreateObject("Tutorials").AddComponent<TutorialController>();
      tutorials->tutorialViewTemplate = engine::Template{kTemplate};
      tutorials->mainCanvasTransform = &canvas.transform();
      // EatHint is listed twice with different texts and BlankHint has an empty one, which lets
      // the tests show that the first entry wins and that an empty text counts as no hint.
      tutorials->tutorialData = {{"EatHint", "Hold the eat button."},
                                 {"DrinkHint", "Hold the drink button."},
                                 {"BlankHint", ""},
                                 {"EatHint", "A second text for the same name."}};
      session->tutorialController = tutorials;
      canvasObject = &canvas;
    });
    ASSERT_TRUE(h.LoadScene(kScene));
    h.Step();
  }
  // Templates are registered in static state that outlives the fixture, so they are cleared after
  // each test.
  void TearDown() override { engine::Templates::Clear(); }

  /// Lets the clock run, as a started session does.
  void Run() { session->PauseGame(false); }
  engine::GameObject* Panel(bool failIfMissing = false) {
    return h.FindWidgetObject("hintPanel", failIfMissing);
  }
  // A closed panel can still be found while its destruction is pending, so one that is already
  // being destroyed counts as closed.
  bool PanelOpen() {
    engine::GameObject* p = Panel();
    return p && !p->IsDestroying();
  }
  /// Past the real-time delay of a check.
  void WaitCheck() { h.AdvanceReal(TutorialController::kCheckDelay + 0.05); }

  // Declared first, so it is destroyed after the raw pointers below, which refer to objects of the
  // loaded scene and own nothing.
  testing_support::Harness h;
  game::GameController* session = nullptr;
  TutorialController* tutorials = nullptr;
  engine::GameObject* canvasObject = nullptr;
};

TEST_F(TutorialTest, AHintOpensAfterTheDelayIsMarkedAtOnceAndNeverAgain) {
  tutorials->CheckForTutorial("EatHint", false);
  // Stops 0.1 s short of the delay, when neither the panel nor the mark may exist yet. The wait
  // further down adds a whole delay plus 0.05 s, so the due moment has certainly passed by then.
  h.AdvanceReal(TutorialController::kCheckDelay - 0.1);
  EXPECT_FALSE(PanelOpen());
  EXPECT_FALSE(tutorials->IsTutorialShown("EatHint"));

  WaitCheck();
  ASSERT_TRUE(PanelOpen());
  EXPECT_EQ(h.ReadText("hintText"), "Hold the eat button.");  // the first entry of the name
  EXPECT_EQ(h.ReadText("hintOkText"), "Okay");
  // Marked when it opens: leaving the game with the panel up does not bring it back.
  EXPECT_EQ(game::VelPrefs::GetInt("EatHint"), TutorialController::kShownMarker);

  EXPECT_TRUE(h.PressWidget("hintOk"));
  h.Step();
  EXPECT_FALSE(PanelOpen());

  // Asks again for a name that is now marked, and waits the full delay so that a panel opening
  // late would still be noticed.
  tutorials->CheckForTutorial("EatHint", false);
  WaitCheck();
  EXPECT_FALSE(PanelOpen());
}

TEST_F(TutorialTest, NamesWithoutATextShowNothingAndStayUnmarked) {
  struct Case {
    const char* name;
    const char* why;
  };
  const Case cases[] = {{"eathint", "names match case-sensitively"},
                        {"EatHint ", "no trimming"},
                        {"BlankHint", "an empty text"},
                        {"Unknown", "no entry"},
                        {"", "the empty name"}};
  // The clock has to run first: each case below asks for a pause, so a hint opened by mistake
  // would show up as a time scale of 0 at the end.
  Run();
  for (const Case& c : cases) {
    tutorials->CheckForTutorial(c.name, true);
    WaitCheck();
    EXPECT_FALSE(PanelOpen()) << c.why;
    // Reads the mark from the store under exactly the name that was asked for, so a near match
    // such as "eathint" must not leave a record under its own spelling either.
    EXPECT_EQ(h.prefs().GetInt(c.name), 0) << c.why;
  }
  EXPECT_EQ(engine::Time::timeScale(), 1.f);  // no hint, no pause
  EXPECT_TRUE(tutorials->ShownHints().empty());
}

TEST_F(TutorialTest, APausingHintStopsTheClockUntilItIsClosed) {
  Run();
  tutorials->CheckForTutorial("EatHint", true);
  WaitCheck();
  ASSERT_TRUE(PanelOpen());
  EXPECT_EQ(session->GameState(), game::Constants::kGameStatePaused);
  EXPECT_EQ(engine::Time::timeScale(), 0.f);
  // No step follows the press before the checks, so the pause has to be released by the click
  // itself and not by the later removal of the panel.
  ASSERT_TRUE(h.PressWidget("hintOk"));
  EXPECT_EQ(session->GameState(), game::Constants::kGameStateStarted);
  EXPECT_EQ(engine::Time::timeScale(), 1.f);
}

TEST_F(TutorialTest, WithoutThePauseFlagTheGameRunsUnderThePanel) {
  Run();
  tutorials->CheckForTutorial("EatHint", false);
  WaitCheck();
  ASSERT_TRUE(PanelOpen());
  // Measures the game clock, not real time. A hint that stopped the game would leave this value
  // unchanged over the thirty steps.
  const double before = h.runtime().clock().time;
  h.Step(30);
  EXPECT_GT(h.runtime().clock().time, before + 0.4);
  EXPECT_TRUE(session->CanInteract());
  // The HUD under the panel still takes presses: the panel leaves pointers to it.
  EXPECT_TRUE(h.PressWidget("hintOk"));
}

TEST_F(TutorialTest, ClosingDoesNotStartAGameThatWasPausedOrHeldByAnotherHint) {
  // Two hints due together open two panels; the game runs again only when both are closed.
  Run();
  tutorials->CheckForTutorial("EatHint", true);
  tutorials->CheckForTutorial("DrinkHint", true);
  WaitCheck();
  // Counts the open panels that hold a pause. Each one closed takes one away, and the clock may
  // run again only when none is left.
  EXPECT_EQ(tutorials->pausingPanels(), 2);
  // The later panel lies over the earlier one: close it as a click on it would.
  const auto views = h.scene().FindObjectsOfType<game::TutorialView>();
  // The size is asserted before the last view is used, since taking the back of an empty list is
  // undefined. Both panels own a button called hintOk, so the later one is closed through its view
  // and not by name.
  ASSERT_EQ(views.size(), 2u);
  views.back()->button->onClick.Invoke();
  h.Step();
  // One of the two pausing panels is still open, so the count is down from 2 to 1 and the clock
  // must stay stopped.
  EXPECT_EQ(engine::Time::timeScale(), 0.f);
  ASSERT_TRUE(h.PressWidget("hintOk"));
  EXPECT_EQ(engine::Time::timeScale(), 1.f);

  // A hint over a paused game (a menu) leaves it paused when it closes.
  tutorials->tutorialData.push_back({"MenuHint", "The menu."});
  session->PauseGame(true);
  // The delay of a check runs in real time, so this hint opens although the game clock is already
  // stopped.
  tutorials->CheckForTutorial("MenuHint", true);
  WaitCheck();
  ASSERT_TRUE(h.PressWidget("hintOk"));
  EXPECT_EQ(session->GameState(), game::Constants::kGameStatePaused);
  EXPECT_EQ(engine::Time::timeScale(), 0.f);
}

TEST_F(TutorialTest, APanelCoversTheCanvasInsideItsEdgesOnTopOfTheHud) {
  tutorials->CheckForTutorial("DrinkHint", false);
  WaitCheck();
  engine::GameObject* panel = Panel(true);
  ASSERT_NE(panel, nullptr);
  const auto* rect = engine::RectTransform::Of(*panel);
  ASSERT_NE(rect, nullptr);
  // Anchors at 0 and 1 stretch the panel over its parent, and the offsets of 5 and -5 pull each
  // edge inwards. On a canvas of 800 by 600 the panel would measure 790 by 590.
  EXPECT_EQ(rect->anchorMin(), engine::Vector2(0.f, 0.f));
  EXPECT_EQ(rect->anchorMax(), engine::Vector2(1.f, 1.f));
  EXPECT_EQ(rect->offsetMin(), engine::Vector2(5.f, 5.f));
  EXPECT_EQ(rect->offsetMax(), engine::Vector2(-5.f, -5.f));
  EXPECT_EQ(panel->transform().localPosition().z, game::TutorialView::kLocalDepth);
  EXPECT_EQ(panel->transform().parent(), &canvasObject->transform());
  // The last sibling is drawn over the earlier ones, so the panel must come after hudButton, which
  // was there first.
  EXPECT_EQ(panel->transform().GetSiblingIndex(), canvasObject->transform().childCount() - 1);
}

TEST_F(TutorialTest, ACheckedObjectAsksForItsOwnNameEachTimeItComesUp) {
  engine::GameObject& eat = h.scene().CreateObject("EatHint");
  // Switched off before the check is added, so that the request is made by the activation below,
  // once the pause flag is set and the game is running.
  eat.SetActive(false);
  eat.AddComponent<game::TutorialCheck>().shouldPauseGame = true;
  Run();
  eat.SetActive(true);
  WaitCheck();
  ASSERT_TRUE(PanelOpen());
  EXPECT_EQ(engine::Time::timeScale(), 0.f);
  ASSERT_TRUE(h.PressWidget("hintOk"));
  h.Step();

  // Switching the object off and on makes the check ask a second time. The name is marked by now,
  // so no panel opens and no pause is taken.
  eat.SetActive(false);
  eat.SetActive(true);
  WaitCheck();
  EXPECT_FALSE(PanelOpen());
  EXPECT_EQ(engine::Time::timeScale(), 1.f);
}

TEST_F(TutorialTest, ACueActivatesItsHintTheFirstTimeItsConditionHolds) {
  engine::GameObject& hint = h.scene().CreateObject("DrinkHint");
  hint.AddComponent<game::TutorialCheck>();
  hint.SetActive(false);
  bool due = false;
  int asked = 0;
  auto& cue = h.scene().CreateObject("cue").AddComponent<game::TutorialCue>();
  cue.hint = &hint;
  // Counts its own calls, which lets the test see not only that the cue fired but also that it
  // stopped asking afterwards.
  cue.condition = [&] {
    ++asked;
    return due;
  };
  h.Step(3);
  EXPECT_FALSE(hint.activeSelf());
  due = true;
  h.Step();
  EXPECT_TRUE(hint.activeSelf());
  EXPECT_TRUE(cue.fired());
  // The count is frozen at the moment of firing; three more steps must leave it alone, although
  // the condition would still answer true.
  const int askedWhenFired = asked;
  h.Step(3);
  EXPECT_EQ(asked, askedWhenFired);
  WaitCheck();
  EXPECT_TRUE(PanelOpen());
}

TEST_F(TutorialTest, ShownHintsListEachShownNameOnceInDataOrder) {
  // The marks are written with DrinkHint first, yet the list follows tutorialData. EatHint appears
  // once despite its two entries, and Unlisted is left out because the data has no entry for it.
  h.prefs().SetInt("DrinkHint", TutorialController::kShownMarker);
  h.prefs().SetInt("EatHint", 1);  // any set value counts
  h.prefs().SetInt("Unlisted", TutorialController::kShownMarker);
  EXPECT_EQ(tutorials->ShownHints(), (std::vector<std::string>{"EatHint", "DrinkHint"}));
}

}  // namespace

namespace {

TEST_F(TutorialTest, ClosingAllPanelsReleasesTheirPauseAsTheirButtonsWould) {
  Run();
  tutorials->CheckForTutorial("EatHint", true);
  // This panel holds no pause, so closing all must remove both panels but release just the one
  // pause taken by EatHint.
  tutorials->CheckForTutorial("DrinkHint", false);
  WaitCheck();
  ASSERT_EQ(h.scene().FindObjectsOfType<game::TutorialView>().size(), 2u);
  EXPECT_EQ(engine::Time::timeScale(), 0.f);
  tutorials->CloseAll();
  // Destroyed panels leave the scene during a step, so the search for views has to come after it.
  h.Step();
  EXPECT_TRUE(h.scene().FindObjectsOfType<game::TutorialView>().empty());
  EXPECT_EQ(engine::Time::timeScale(), 1.f);
  EXPECT_FALSE(tutorials->busy());
  tutorials->CloseAll();  // nothing left open: nothing happens
}

}  // namespace
