/*
 * Checks what back, the menu key and the map key do at the start menu, in play, on the menu's
 * pages and with a popup open. The tests call BackNavigation directly, compare the step or bool it
 * returns, and then read the widgets, the session state and the quit request to see that the
 * answer matches what happened. Play() leads from the start menu to a running session. MenuKey()
 * and MapKey() return true when they acted and false when they left the key to others or ignored
 * it.
 */
#include "game/core/back_navigation.h"

#include <gtest/gtest.h>

#include "engine/platform/application.h"
#include "engine/time/time.h"
#include "engine/ui/toggle.h"
#include "game/core/controller.h"
#include "game/core/game_controller.h"
#include "game/core/popup.h"
#include "game/core/ui_controller.h"
#include "tests/support/harness.h"
#include "tests/support/session_fixture.h"

namespace game {
namespace {

using Step = BackNavigation::Step;

/// The real game scene, behind its start menu; Play() presses the start menu's Play button.
class BackNavigationTest : public game_test::SessionTest {
 protected:
  // The base class loads the scene and sets the session, so it has to run before the harness
  // advances.
  void SetUp() override {
    SessionTest::SetUp();
    harness.Advance(0.6);  // paused behind the start menu
  }

  // A failed ASSERT in here leaves only this helper, and the calling test goes on, so the first
  // failure reported is the one to read.
  void Play() {
    ASSERT_TRUE(harness.PressWidget("offlineGameButton"));
    harness.Step();
    ASSERT_EQ(session->GameState(), Constants::kGameStateStarted);
  }

  bool MenuShows() { return harness.IsWidgetVisible("menuUI"); }
  // Sees the shared two-button popup only. The question behind the HUD's quit button is a widget
  // of its own, gameQuitPopup, and does not count here.
  bool Asking() { return harness.IsWidgetVisible("twoButtonPopup"); }
  // Tells the page by its toggle rather than by its contents. The name must belong to an existing
  // widget with a Toggle.
  bool OnPage(const char* toggle) {
    return harness.FindWidgetObject(toggle)->GetComponent<engine::Toggle>()->isOn();
  }
  /// The menu is closed and the session runs with its HUD up.
  void ExpectPlaying() {
    EXPECT_FALSE(MenuShows());
    EXPECT_TRUE(harness.IsWidgetVisible("menuButton"));
    EXPECT_EQ(session->GameState(), Constants::kGameStateStarted);
    // The clock is checked besides the state, so a menu that closes and leaves time stopped is
    // caught.
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.f);
  }
};

TEST_F(BackNavigationTest, AtTheStartMenuBackAsksAndBackAgainQuits) {
  ASSERT_TRUE(MenuShows());
  EXPECT_EQ(BackNavigation::Back(), Step::kAskedToQuit);
  harness.Step();
  EXPECT_TRUE(Asking());
  EXPECT_EQ(harness.ReadText("twoButtonPopupMessage"), BackNavigation::kQuitQuestion);
  EXPECT_EQ(harness.ReadText("negativeButtonText"), "No");
  EXPECT_EQ(harness.ReadText("positiveButtonText"), "Yes");
  EXPECT_FALSE(engine::Application::quitRequested());
  // With the quit question open, a second back counts as its yes. Any other popup would just be
  // closed.
  EXPECT_EQ(BackNavigation::Back(), Step::kQuit);
  EXPECT_TRUE(engine::Application::quitRequested());
}

// The quit question is known by what its yes does: another question in the same words is
// only closed by back, and the quit question asked after it still quits.
TEST_F(BackNavigationTest, AQuestionInTheQuitQuestionsWordsIsNotTheQuitQuestion) {
  TwoButtonPopup* question = session->uiController->twoButtonPopup.Get();
  ASSERT_NE(question, nullptr);
  bool answered = false;
  // Message and button labels equal the real question's, which leaves the callback as the only
  // difference to tell them by.
  question->Show(BackNavigation::kQuitQuestion, "No", "Yes", [&answered] { answered = true; });
  harness.Step();
  EXPECT_EQ(BackNavigation::Back(), Step::kClosedPopup);
  EXPECT_FALSE(engine::Application::quitRequested());
  // Closing by back must not run the yes callback.
  EXPECT_FALSE(answered);
  EXPECT_FALSE(Asking());
  EXPECT_EQ(BackNavigation::Back(), Step::kAskedToQuit);
  harness.Step();
  EXPECT_EQ(BackNavigation::Back(), Step::kQuit);
  EXPECT_TRUE(engine::Application::quitRequested());
}

TEST_F(BackNavigationTest, TheQuitQuestionsButtonsSayNoAndYes) {
  ASSERT_EQ(BackNavigation::Back(), Step::kAskedToQuit);
  harness.Step();
  // No must leave no trace: the start menu stays, and the next back asks afresh instead of
  // quitting.
  ASSERT_TRUE(harness.PressWidget("twoButtonNegativeButton"));
  EXPECT_FALSE(Asking());
  EXPECT_TRUE(MenuShows());
  EXPECT_FALSE(engine::Application::quitRequested());
  // Asked again, Yes quits.
  ASSERT_EQ(BackNavigation::Back(), Step::kAskedToQuit);
  harness.Step();
  ASSERT_TRUE(harness.PressWidget("twoButtonPositiveButton"));
  EXPECT_TRUE(engine::Application::quitRequested());
}

TEST_F(BackNavigationTest, InPlayBackClosesOneThingAtATimeAndNeverQuits) {
  Play();
  ExpectPlaying();
  EXPECT_EQ(BackNavigation::Back(), Step::kNothing);

  // The menu on its upgrades page, a message box over it.
  ASSERT_TRUE(harness.PressWidget("menuButton"));
  ASSERT_TRUE(MenuShows());
  ASSERT_TRUE(harness.SetToggle("upgradesToggle", true));
  bool okPressed = false;
  ui->ShowPopup("Not enough points", [&] { okPressed = true; });
  harness.Step();
  ASSERT_TRUE(harness.IsWidgetVisible("popup"));

  // One back for each layer, from the top down: the message box, then the upgrades page back to
  // the first page, then the menu, and after that nothing is left to close.
  const Step expected[] = {Step::kClosedPopup, Step::kFirstPage, Step::kClosedMenu, Step::kNothing};
  for (Step step : expected) {
    SCOPED_TRACE(static_cast<int>(step));
    EXPECT_EQ(BackNavigation::Back(), step);
    harness.Step();
    switch (step) {
      case Step::kClosedPopup:
        EXPECT_FALSE(harness.IsWidgetVisible("popup"));
        EXPECT_FALSE(okPressed) << "closing is not OK";
        EXPECT_TRUE(MenuShows());
        EXPECT_TRUE(OnPage("upgradesToggle"));
        // The menu is still open below the closed box, so the session must stay paused.
        EXPECT_EQ(session->GameState(), Constants::kGameStatePaused);
        break;
      case Step::kFirstPage:
        EXPECT_TRUE(MenuShows());
        EXPECT_TRUE(OnPage("playerToggle"));
        EXPECT_FALSE(OnPage("upgradesToggle"));
        break;
      // Covers both kClosedMenu and kNothing, since the game must be running after either.
      default:
        ExpectPlaying();
        break;
    }
  }
  EXPECT_FALSE(engine::Application::quitRequested());
}

// The HUD's quit button asks before it leaves; the game waits behind the question.
TEST_F(BackNavigationTest, TheQuitButtonAsksAndPausesAndBackOrNoGoesOnPlaying) {
  Play();
  const auto ask = [&] {
    ASSERT_TRUE(harness.PressWidget("gameQuitButton"));
    harness.Step();
    ASSERT_TRUE(harness.IsWidgetVisible("gameQuitPopup"));
    EXPECT_EQ(harness.ReadText("gameQuitMessage"), "Leave this game? Your progress is kept.");
    EXPECT_EQ(session->GameState(), Constants::kGameStatePaused);
  };
  ask();
  // Here back means no. This differs from the start menu's question, where a second back quits.
  EXPECT_EQ(BackNavigation::Back(), Step::kClosedPopup);
  harness.Step();
  EXPECT_FALSE(harness.IsWidgetVisible("gameQuitPopup"));
  ExpectPlaying();

  ask();
  // The key must leave the question standing, or the press on its No button below would fail.
  EXPECT_FALSE(BackNavigation::MenuKey()) << "the menu key waits for the answer";
  ASSERT_TRUE(harness.PressWidget("gameQuitNoButton"));
  harness.Step();
  EXPECT_FALSE(harness.IsWidgetVisible("gameQuitPopup"));
  ExpectPlaying();
}

TEST_F(BackNavigationTest, YesToTheQuitQuestionLeavesForAFreshStartMenu) {
  Play();
  // A Ref turns false once its object is gone, so it shows whether the old scene was really torn
  // down.
  engine::Ref<GameController> before = session;
  ASSERT_TRUE(harness.PressWidget("gameQuitButton"));
  harness.Step();
  ASSERT_TRUE(harness.PressWidget("gameQuitYesButton"));
  harness.Step(2);
  EXPECT_FALSE(before) << "the scene was not reloaded";
  // The controller is fetched again because the one the test started with went with the old scene.
  GameController* fresh = GameController::SharedController();
  ASSERT_NE(fresh, nullptr);
  EXPECT_FALSE(fresh->isGameStarted);
  EXPECT_TRUE(harness.IsWidgetVisible("offlineGameButton"));
  // Yes leaves the session, not the application.
  EXPECT_FALSE(engine::Application::quitRequested());
}

TEST_F(BackNavigationTest, TheMapClosesAtOnceByBackOrByTheMapKey) {
  Play();
  for (bool byMapKey : {false, true}) {
    SCOPED_TRACE(byMapKey ? "map key" : "back");
    ASSERT_TRUE(harness.PressWidget("mapButton"));
    ASSERT_TRUE(MenuShows());
    ASSERT_TRUE(session->mapToggle->isOn());
    ASSERT_TRUE(harness.IsWidgetVisible("page_map"));
    if (byMapKey) {
      EXPECT_TRUE(BackNavigation::MapKey());
    } else {
      // Opened by the HUD's map button, the map closes in one step, although back on the upgrades
      // page goes to the first page before it closes the menu.
      EXPECT_EQ(BackNavigation::Back(), Step::kClosedMenu);
    }
    harness.Step();
    ExpectPlaying();
  }
  // In play the map key is the HUD's map button's: nothing here to close.
  EXPECT_FALSE(BackNavigation::MapKey());
}

TEST_F(BackNavigationTest, TheMenuKeyClosesTheMenuOnAnyPageAndTheMapKeyTurnsToTheMap) {
  Play();
  EXPECT_FALSE(BackNavigation::MenuKey()) << "in play the HUD's menu button opens the menu";
  ASSERT_TRUE(harness.PressWidget("menuButton"));
  ASSERT_TRUE(harness.SetToggle("settingsToggle", true));
  // On another page the map key turns to the map and keeps the menu open. It closes the menu only
  // when the map already shows.
  EXPECT_TRUE(BackNavigation::MapKey());
  harness.Step();
  EXPECT_TRUE(MenuShows());
  EXPECT_TRUE(session->mapToggle->isOn());
  // One press closes the menu from the map page, without the stop at the first page that back
  // makes on the upgrades page.
  EXPECT_TRUE(BackNavigation::MenuKey());
  harness.Step();
  ExpectPlaying();
}

TEST_F(BackNavigationTest, TheMenuAndMapKeysLeaveTheStartMenuAndAnOpenPopupAlone) {
  EXPECT_FALSE(BackNavigation::MenuKey());
  EXPECT_FALSE(BackNavigation::MapKey());
  harness.Step();
  EXPECT_TRUE(MenuShows());
  EXPECT_TRUE(harness.IsWidgetVisible("startPanel"));

  Play();
  ASSERT_TRUE(harness.PressWidget("menuButton"));
  ui->ShowPopup("A message", [] {});
  harness.Step();
  // Both keys must return false and leave the popup and the menu under it as they are.
  EXPECT_FALSE(BackNavigation::MenuKey());
  EXPECT_FALSE(BackNavigation::MapKey());
  EXPECT_TRUE(harness.IsWidgetVisible("popup"));
  EXPECT_TRUE(MenuShows());
}

// Uses the bare harness instead of the session fixture, so no game controller exists and each call
// has to cope without one.
TEST(BackNavigationWithoutASessionTest, DoesNothing) {
  testing_support::Harness h;
  EXPECT_EQ(BackNavigation::Back(), Step::kNothing);
  EXPECT_FALSE(BackNavigation::MenuKey());
  EXPECT_FALSE(BackNavigation::MapKey());
  EXPECT_FALSE(engine::Application::quitRequested());
}

}  // namespace
}  // namespace game
