/*
 * Tests the box that asks before leaving a game, using a bare popup object and a quit component
 * added to a session already running. Offline, showing it pauses the game and No resumes it;
 * online, the game runs on behind it. Yes loads the play scene afresh, which takes effect on the
 * next step, so the tests step before looking at the new scene.
 */
#include "game/core/game_quit.h"

#include <gtest/gtest.h>

#include "engine/core/scene_manager.h"
#include "engine/platform/application.h"
#include "game/core/controller.h"
#include "game/core/game_mode_type.h"
#include "tests/support/session_fixture.h"

namespace game_test {
namespace {

class GameQuitTest : public SessionTest {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    popup = &harness.scene().CreateObject("exitPopup");
    popup->SetActive(false);
    quit = &harness.scene().CreateObject("GameQuit").AddComponent<game::GameQuit>();
    quit->exitPopup = popup;
    StartSinglePlayer();
    harness.Step();
  }
  void TearDown() override {
    // The mode is static and outlives the scene. Left online, it would keep the box from pausing
    // in a later test.
    game::Controller::gameModeType = game::GameModeType::kOffline;
    SessionTest::TearDown();
  }

  // The scene owns both objects, so neither pointer may be used once a Yes has been followed by a
  // step.
  engine::GameObject* popup = nullptr;
  game::GameQuit* quit = nullptr;
};

TEST_F(GameQuitTest, ShowingPausesAndNoResumes) {
  quit->ShowPopup();
  EXPECT_TRUE(popup->activeSelf());
  EXPECT_EQ(session->GameState(), game::Constants::kGameStatePaused);
  EXPECT_EQ(engine::Time::timeScale(), 0.f);

  quit->NoPressed();
  EXPECT_FALSE(popup->activeSelf());
  EXPECT_EQ(session->GameState(), game::Constants::kGameStateStarted);
  EXPECT_EQ(engine::Time::timeScale(), 1.f);
}

TEST_F(GameQuitTest, OnlineTheBoxDoesNotPause) {
  game::Controller::gameModeType = game::GameModeType::kOnline;
  quit->ShowPopup();
  EXPECT_TRUE(popup->activeSelf());
  EXPECT_EQ(session->GameState(), game::Constants::kGameStateStarted);
}

TEST_F(GameQuitTest, YesReloadsTheSceneInsteadOfQuitting) {
  quit->ShowPopup();
  quit->YesPressed();
  // The time scale is not part of the scene, so it must be restored before the load: a session
  // that arrives with the clock stopped waits and does not start.
  EXPECT_EQ(engine::Time::timeScale(), 1.f);
  harness.Step();
  EXPECT_FALSE(engine::Application::quitRequested());
  EXPECT_EQ(engine::SceneManager::ActiveSceneName(), "GamePlayScene");
  game::GameController* fresh = game::GameController::SharedController();
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(fresh->GameState(), game::Constants::kGameStateNotStarted);
  EXPECT_EQ(harness.scene().Find("GameQuit"), nullptr) << "the old scene's objects are gone";
}

TEST_F(GameQuitTest, YesOnlineLeavesTheRoomFirst) {
  game::Controller::gameModeType = game::GameModeType::kOnline;
  int left = 0;
  session->leaveRoom = [&] { ++left; };
  quit->YesPressed();
  // Checked before the step, so the room is left within the press itself, ahead of the new scene.
  EXPECT_EQ(left, 1);
  harness.Step();
  EXPECT_EQ(engine::SceneManager::ActiveSceneName(), "GamePlayScene");
}

}  // namespace
}  // namespace game_test
