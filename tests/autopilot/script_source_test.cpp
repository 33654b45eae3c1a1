/*
 * Plays the walk script through a whole session, from the splash scene and the menu into a game,
 * and checks the state between its steps. The script presses Play at 3 s, pushes the stick forward
 * at 15 s and lets it go at 18 s; each RunUntil stops around one of those times.
 */
#include "autopilot/script_source.h"

#include <gtest/gtest.h>

#include "engine/core/transform.h"
#include "game/core/constants.h"
#include "game/core/game_controller.h"
#include "game/player/vel_player.h"
#include "tests/autopilot/scripted_session_fixture.h"

namespace {

using autopilot_test::kWalkScript;
using autopilot_test::ScriptedSession;
using game::Constants;

TEST(ScriptSourceTest, AScriptStartsAGameFromTheMenuAndWalksTheCatForwardThenStops) {
  ScriptedSession session(3);
  session.Play(kWalkScript);
  session.RunUntil(3.0);
  // The menu is still up: run time went on while the game clock stood still.
  game::GameController* controller = game::GameController::SharedController();
  ASSERT_NE(controller, nullptr);
  EXPECT_EQ(controller->GameState(), Constants::kGameStateNotStarted);

  // Stops just as the stick is due to move, so the position and facing read below are those of a
  // cat still standing.
  session.RunUntil(15.0);  // pressed Play; the camera's introduction has ended
  ASSERT_EQ(controller->GameState(), Constants::kGameStateStarted);
  game::VelPlayer* cat = controller->player.Get();
  ASSERT_NE(cat, nullptr);
  ASSERT_TRUE(cat->IsCameraRotationComplete());
  const engine::Vector3 start = cat->transform().position();
  const engine::Vector3 facing = cat->transform().forward();

  session.RunUntil(17.0);  // the stick is held forward
  EXPECT_TRUE(cat->State() == Constants::kPlayerWalking ||
              cat->State() == Constants::kPlayerRunning)
      << Constants::PlayerStateName(cat->State());
  session.RunUntil(19.0);  // released at 18 s
  EXPECT_EQ(cat->State(), Constants::kPlayerIdle) << Constants::PlayerStateName(cat->State());
  const engine::Vector3 moved = cat->transform().position() - start;
  // Projects the movement onto the starting direction over the ground; height is left out, so a
  // slope or a drop does not count as walking.
  const float along = moved.x * facing.x + moved.z * facing.z;
  EXPECT_GT(along, 3.f) << "moved (" << moved.x << ", " << moved.y << ", " << moved.z << ")";
  EXPECT_TRUE(session.runner().inputSource()->finished());
  EXPECT_EQ(
      static_cast<const autopilot::ScriptSource*>(session.runner().inputSource())->failedSteps(),
      0);
}

}  // namespace
