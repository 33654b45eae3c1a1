/*
 * Takes the session controller through its states, from not started through paused and started to
 * ended, and checks what a player would see at each turn. Game time is moved in small measured
 * advances that add up within a test, so changing one shifts the moments checked after it. Several
 * checks come in pairs placed just before and just after an expected change. Tests of a running
 * session call `StartSinglePlayer` first; those about arrival or the start menu begin from the
 * untouched scene.
 */
#include "game/core/game_controller.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/input/input.h"
#include "engine/platform/application.h"
#include "engine/time/time.h"
#include "engine/ui/rect_transform.h"
#include "game/core/controller.h"
#include "game/core/vel_prefs.h"
#include "game/player/camera_movement.h"
#include "tests/support/session_fixture.h"

namespace game {
namespace {

using game_test::SessionTest;
using GameControllerTest = SessionTest;

TEST_F(GameControllerTest, SceneStartPausesWhileTheMenuShowsThenStartsOnceResumed) {
  EXPECT_EQ(session->GameState(), Constants::kGameStateNotStarted);
  // The two advances bracket the pause: not yet there at 0.45 s, in force by 0.55 s.
  harness.Advance(0.45);
  EXPECT_EQ(session->GameState(), Constants::kGameStateNotStarted);
  harness.Advance(0.1);
  EXPECT_EQ(session->GameState(), Constants::kGameStatePaused);
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.f);

  // Nothing on the game clock moves while paused: the start message never ends.
  harness.AdvanceReal(10.0);
  EXPECT_EQ(session->GameState(), Constants::kGameStatePaused);

  StartSinglePlayer();
  EXPECT_EQ(session->GameState(), Constants::kGameStateStarted);
  EXPECT_TRUE(session->isGameStarted);
  EXPECT_FALSE(harness.IsWidgetVisible("miniMap"));
  // The 0.55 s played before the pause counts towards the panel's second, so this half second
  // takes it to about 1.05 s. The ten real seconds spent paused add nothing.
  harness.Advance(0.5);  // the loading panel's 1 s of game time ends
  EXPECT_TRUE(harness.IsWidgetVisible("miniMap"));
}

TEST_F(GameControllerTest, ArrivingWithTheClockStoppedWaitsForItThenStartsAfterTheMessages) {
  engine::Time::SetTimeScale(0.f);
  // With the menu out of the way the session goes from not started straight to started, without
  // the pause of the previous test.
  harness.FindWidgetObject("menuUI")->SetActive(false);
  harness.AdvanceReal(20.0);
  EXPECT_EQ(session->GameState(), Constants::kGameStateNotStarted);
  EXPECT_FALSE(harness.IsWidgetVisible("miniMap"));

  engine::Time::SetTimeScale(1.f);
  // Counted from the clock's release, the start falls between 5.4 s and 5.6 s. The 20 real seconds
  // before it must not shorten that wait.
  harness.Advance(5.4);
  EXPECT_EQ(session->GameState(), Constants::kGameStateNotStarted);
  harness.Advance(0.2);
  EXPECT_EQ(session->GameState(), Constants::kGameStateStarted);
  auto* camera = harness.scene().Find("Main Camera")->GetComponent<CameraMovement>();
  EXPECT_TRUE(camera->canInteract);
}

TEST_F(GameControllerTest, NotificationBlinksInQuarterSecondStepsAndEndsHidden) {
  StartSinglePlayer();
  session->ShowAchNotification("Level Up", 5);
  // Sampled in the middle of each 0.25 s step.
  const bool shownPerStep[] = {true, false, true, false, true, false, false};
  // Samples fall at 0.125 s, 0.375 s and so on to 1.625 s. A count of 5 alternates shown and
  // hidden and ends after 5 x 0.25 = 1.25 s, so the last two samples, at 1.375 s and 1.625 s, both
  // find the label hidden.
  harness.Advance(0.125);
  for (bool shown : shownPerStep) {
    EXPECT_EQ(harness.IsWidgetVisible("msgText"), shown) << "at " << engine::Time::time();
    harness.Advance(0.25);
  }
  EXPECT_EQ(session->achLabelShowCount, 0);
  EXPECT_EQ(harness.ReadText("msgText"), "Level Up");
}

TEST_F(GameControllerTest, SecondNotificationRestartsTheBlinkWithItsOwnCountAndText) {
  StartSinglePlayer();
  session->ShowAchNotification("first", 20);
  harness.Advance(0.6);
  // This arrives in the middle of a step of the first blink. The count becomes 3, and is not added
  // to what is left of the 20.
  session->ShowAchNotification("second", 3);
  EXPECT_EQ(session->achLabelShowCount, 3);
  // Three steps take 0.75 s, while the first message's 20 would take 5 s. A count of zero by now
  // shows that the first blink no longer runs.
  harness.Advance(0.8);  // three steps and a fade
  EXPECT_FALSE(harness.IsWidgetVisible("msgText"));
  EXPECT_EQ(session->achLabelShowCount, 0);
  EXPECT_EQ(harness.ReadText("msgText"), "second");
}

TEST_F(GameControllerTest, StartingHintShowsForTheFirstFiveSessionsOnly) {
  // 4 is the last stored count that still shows the hint and 5 the first that does not. The stored
  // count goes up either way, from 5 to 6 in the last round.
  for (int previous : {0, 4, 5}) {
    VelPrefs::SetInt("OfflineGameStart", previous);
    session->InitializePlayer();
    EXPECT_EQ(VelPrefs::GetInt("OfflineGameStart"), previous + 1);
    EXPECT_EQ(session->achLabelShowCount, previous < 5 ? 20 : 0) << "after " << previous;
    // Cleared by hand, or the 20 left by one round would still be there in the round that expects
    // 0.
    session->achLabelShowCount = 0;
  }
}

TEST_F(GameControllerTest, ThreeBarsEmptyingInOneFrameEndTheSessionOnce) {
  StartSinglePlayer();
  // No frame is stepped between these calls, so the bars run out together. The first to do so ends
  // the session, and the others must not add to `deaths`.
  ui->ReduceHealth(10000.f);
  ui->DepleteWater();
  ui->waterSlider->DecrementSliderValue(1.f);
  ui->hungerSlider->DecrementSliderValue(1.f);
  EXPECT_EQ(deaths, 1);
  EXPECT_EQ(lastKiller, -1);
  EXPECT_FALSE(harness.IsWidgetVisible("gameQuitButton"));

  // The quit button goes at once, but the ended state follows about two seconds after the death,
  // between 1.9 s and 2.1 s.
  harness.Advance(1.9);
  EXPECT_NE(session->GameState(), Constants::kGameStateEnded);
  harness.Advance(0.2);
  EXPECT_EQ(session->GameState(), Constants::kGameStateEnded);
  EXPECT_TRUE(harness.IsWidgetVisible("gameOverItems"));
  EXPECT_EQ(deaths, 1);
}

TEST_F(GameControllerTest, SecondGameOverChangesNothing) {
  StartSinglePlayer();
  auto* restart = engine::RectTransform::Of(*harness.FindWidgetObject("restartButton"));
  const engine::Vector2 scenePosition = restart->anchoredPosition();
  session->ShowGameOverItems();
  EXPECT_FLOAT_EQ(restart->anchoredPosition().y, scenePosition.y + 113.f);
  // All bosses are not defeated on a fresh store: the reset button stays hidden.
  EXPECT_FALSE(harness.IsWidgetVisible("resetBossesButton"));
  // The button is moved relative to where it stands, so a repeated move would leave it 226 above
  // its scene position, not 113.
  session->ShowGameOverItems();
  EXPECT_FLOAT_EQ(restart->anchoredPosition().y, scenePosition.y + 113.f);
  EXPECT_EQ(session->GameState(), Constants::kGameStateEnded);
}

TEST_F(GameControllerTest, JoystickMovesOnlyWhileTheSessionRuns) {
  std::vector<engine::Vector2> moves;
  session->onMove.Add([&](engine::Vector2 v) { moves.push_back(v); });
  StartSinglePlayer();

  ASSERT_TRUE(harness.DragJoystick({1.f, 0.f}));
  ASSERT_FALSE(moves.empty());
  EXPECT_FLOAT_EQ(moves.back().x, 40.f);
  EXPECT_TRUE(session->UsingControls());

  // Paused while held: releasing moves nothing and leaves the flag as it was.
  session->PauseGame(true);
  // Moves are counted because a release in a running session sends a zero move, as the end of this
  // test shows.
  const size_t before = moves.size();
  harness.ReleaseJoystick();
  EXPECT_EQ(moves.size(), before);
  EXPECT_TRUE(session->UsingControls());

  session->PauseGame(false);
  ASSERT_TRUE(harness.DragJoystick({0.f, 1.f}));
  EXPECT_FLOAT_EQ(moves.back().y, 12.f);
  harness.ReleaseJoystick();
  EXPECT_FLOAT_EQ(moves.back().x, 0.f);
  EXPECT_FLOAT_EQ(moves.back().y, 0.f);
  EXPECT_FALSE(session->UsingControls());
}

TEST_F(GameControllerTest, BackKeyQuitsEvenWithTheMenuShowing) {
  harness.Advance(0.6);  // paused behind the menu
  ASSERT_EQ(session->GameState(), Constants::kGameStatePaused);
  harness.PressKey(engine::KeyCode::kEscape);
  EXPECT_TRUE(engine::Application::quitRequested());
}

TEST_F(GameControllerTest, LevelUpIsAnnouncedOnce) {
  StartSinglePlayer();
  Controller::UpdateCurrency(1200);
  session->UpdateData(1200);
  EXPECT_EQ(session->prevLevel, 2);
  EXPECT_EQ(session->achLabelShowCount, 5);
  EXPECT_EQ(harness.ReadText("levelText"), "2");
  // Reset by hand so that a second announcement would show up as a new count. The level is already
  // 2, so an update without a gain must stay silent.
  session->achLabelShowCount = 0;
  session->UpdateData(0);
  EXPECT_EQ(session->achLabelShowCount, 0);
}

TEST_F(GameControllerTest, LowEnergyWarningBlinksSixTimesAndGameOverCancelsIt) {
  StartSinglePlayer();
  session->SliderLessThan20("Energy Low,\nHunt Now!");
  // Steps last half a second: shown at 0.1 s, hidden at 0.6 s with the count down to 5, shown
  // again at 1.1 s.
  harness.Advance(0.1);
  EXPECT_TRUE(harness.IsWidgetVisible("msgText"));
  harness.Advance(0.5);
  EXPECT_FALSE(harness.IsWidgetVisible("msgText"));
  EXPECT_EQ(session->lowEnergyShowCount, 5);
  harness.Advance(0.5);
  EXPECT_TRUE(harness.IsWidgetVisible("msgText"));

  // The text is visible at this moment and its own hide will not come, so game over has to hide it
  // and clear the count itself.
  session->ShowGameOverItems();  // cancels the hide due at 1.5 s and the steps after it
  harness.Advance(3.0);
  EXPECT_FALSE(harness.IsWidgetVisible("msgText"));
  EXPECT_EQ(session->lowEnergyShowCount, 0) << "the cancelled warning has no steps left";
}

TEST_F(GameControllerTest, LeavingTheSceneHandsTheSharedSlotToTheNextController) {
  session->RestartPressed();
  harness.Step();
  // `session` belongs to the scene just left, so the new controller is read from the shared slot.
  // The slot would be null if the old controller's departure cleared it after the new one had
  // taken it.
  GameController* next = GameController::SharedController();
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(next->GameState(), Constants::kGameStateNotStarted);
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.f);
}

}  // namespace
}  // namespace game
