// A session driven only by what a person can press: the start menu, the stick, the bite
// button, the menu and its upgrades, resume.

#include <gtest/gtest.h>

#include "engine/time/time.h"
#include "game/core/controller.h"
#include "game/core/game_controller.h"
#include "game/player/vel_player.h"
#include "tests/support/session_fixture.h"

namespace {

using game::Constants;
using game::Controller;
using game_test::SessionTest;

TEST_F(SessionTest, PlayWalkBiteBuyAnUpgradeAndCarryOnWithPressesAlone) {
  ASSERT_TRUE(harness.PressWidget("offlineGameButton"));
  game::VelPlayer* cat = session->player.Get();
  ASSERT_NE(cat, nullptr);
  harness.Advance(10.0);  // the camera's introduction ends
  ASSERT_TRUE(cat->IsCameraRotationComplete());

  const engine::Vector3 start = cat->transform().position();
  ASSERT_TRUE(harness.DragJoystick("joystick", {0.f, 1.f}, 60));
  EXPECT_GT((cat->transform().position() - start).magnitude(), 2.f);
  harness.ReleaseJoystick();
  harness.Step(20);

  ASSERT_TRUE(harness.PressWidget("attackButton"));
  EXPECT_EQ(cat->State(), Constants::kPlayerAttacking);
  harness.Advance(1.5);

  ASSERT_TRUE(harness.PressWidget("menuButton"));
  EXPECT_EQ(session->GameState(), Constants::kGameStatePaused);
  EXPECT_EQ(engine::Time::timeScale(), 0.f);
  Controller::UpdateCurrency(100);  // points earned earlier, as a kill would pay them
  ASSERT_TRUE(harness.PressWidget("upgradesToggle"));
  ASSERT_TRUE(harness.PressWidget("strengthUpgradeButton"));
  EXPECT_EQ(Controller::GetStrengthPoints(), 2);
  EXPECT_EQ(Controller::GetCurrency(), 0);

  ASSERT_TRUE(harness.PressWidget("resumeButton"));
  EXPECT_EQ(session->GameState(), Constants::kGameStateStarted);
  const engine::Vector3 resumed = cat->transform().position();
  ASSERT_TRUE(harness.DragJoystick("joystick", {0.f, 1.f}, 30));
  EXPECT_GT((cat->transform().position() - resumed).magnitude(), 1.f);
  harness.ReleaseJoystick();
}

}  // namespace
