// The click handler's gate on the actions that start something: a sprint, a high flight or a
// call for the family's help starts only while the session runs, whoever presses.

#include "game/core/gameplay_click_handler.h"

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/ui/text.h"
#include "game/core/constants.h"
#include "game/core/controller.h"
#include "game/core/game_mode_type.h"
#include "game/core/scene_contract.h"
#include "tests/support/session_fixture.h"
#include "world/scenes/game_play_scene.h"
#include "world/templates/creature_templates.h"

namespace game_test {
namespace {

using game::Constants;

class ClickHandlerGateTest : public SessionTest {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    handler = harness.scene().FindObjectOfType<game::GameplayClickHandler>();
    ASSERT_NE(handler, nullptr);
    StartSinglePlayer();
    harness.Advance(10.0);  // past the camera's introduction
    ASSERT_TRUE(player->IsCameraRotationComplete());
    player->canHighFly = true;
    // High flight starts from a run.
    ASSERT_TRUE(harness.DragJoystick({0.f, 1.f}, 10));
    ASSERT_EQ(player->State(), Constants::kPlayerRunning);
    // A foe in reach, so that a call for help has someone to call against.
    engine::Vector3 at = player->transform().position() + player->transform().forward() * 8.f;
    at.y = world::TerrainHeight(at.x, at.z) + 1.f;
    ASSERT_NE(world::BuildCreature(harness.scene(), game::templates::kWolf, at, true), nullptr);
    harness.Step(2);
  }

  void PressAll() {
    handler->DoubleRunPressed();
    handler->FlyPressed();
    handler->GroupAttackPressed();
  }

  // The call's answer ("help is on the way", "no soldiers yet") is the help line's text.
  bool HelpGiven() const { return ui->helpText && !ui->helpText->text.empty(); }

  game::GameplayClickHandler* handler = nullptr;
};

TEST_F(ClickHandlerGateTest, SprintFlightAndCallStartOnlyWhileTheSessionRuns) {
  const Constants::GameState refused[] = {Constants::kGameStateNotStarted,
                                          Constants::kGameStatePaused, Constants::kGameStateEnded,
                                          Constants::kGameStateWaiting};
  for (Constants::GameState state : refused) {
    SCOPED_TRACE(state);
    session->state = state;
    PressAll();
    EXPECT_FALSE(player->isDoubleRun);
    EXPECT_FALSE(player->isHighFlying);
    EXPECT_FALSE(player->isHowling);
    EXPECT_FALSE(HelpGiven());
  }

  session->state = Constants::kGameStateStarted;
  PressAll();
  EXPECT_TRUE(player->isDoubleRun);
  EXPECT_TRUE(player->isHighFlying);
  EXPECT_TRUE(player->isHowling);
  EXPECT_TRUE(HelpGiven());
}

TEST_F(ClickHandlerGateTest, TheEndsOfASprintAndAFlightGoThroughWhilePaused) {
  handler->DoubleRunPressed();
  handler->FlyPressed();
  ASSERT_TRUE(player->isDoubleRun);
  ASSERT_TRUE(player->isHighFlying);
  session->PauseGame(true);
  handler->DoubleRunReleased();
  handler->FlyReleased();
  EXPECT_FALSE(player->isDoubleRun);
  EXPECT_FALSE(player->isHighFlying);
}

// Without a matchmaker to reach the lobby, Online tells the player instead of a log line, and
// the game stays what it was.
TEST_F(SessionTest, OnlineWithoutAMatchmakerSaysSoAndStaysASinglePlayerGame) {
  game::Controller::gameModeType = game::GameModeType::kOffline;
  auto* handler = harness.runtime().scene().FindObjectOfType<game::GameplayClickHandler>();
  ASSERT_NE(handler, nullptr);
  handler->joinLobby = {};
  harness.Advance(0.6);  // behind the start menu
  ASSERT_TRUE(harness.PressWidget("onlineGameButton"));
  harness.Step();
  EXPECT_TRUE(harness.IsWidgetVisible("popup"));
  EXPECT_EQ(harness.ReadText("popupMessageLabel"), game::GameplayClickHandler::kOnlineUnavailable);
  EXPECT_EQ(game::Controller::gameModeType, game::GameModeType::kOffline);
  ASSERT_TRUE(harness.PressWidget("popupOkButton"));
  harness.Step();
  EXPECT_FALSE(harness.IsWidgetVisible("popup"));
  ASSERT_TRUE(harness.PressWidget("offlineGameButton"));
  harness.Step();
  EXPECT_EQ(session->GameState(), Constants::kGameStateStarted);
}

}  // namespace
}  // namespace game_test
