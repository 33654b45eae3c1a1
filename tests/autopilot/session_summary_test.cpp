// The session summary read from a real game scene: every field against the game object it tells
// of, through the life of a session.

#include "autopilot/session_summary.h"

#include <gtest/gtest.h>

#include "engine/core/transform.h"
#include "game/core/controller.h"
#include "game/core/game_controller.h"
#include "game/core/scene_contract.h"
#include "game/core/ui_controller.h"
#include "game/core/vel_slider.h"
#include "game/player/vel_player.h"
#include "tests/support/session_fixture.h"
#include "world/scenes/game_play_scene.h"

namespace {

using autopilot::SessionSummary;
using game::Controller;

// With no session running, the standing must come from the progress records alone. Strength,
// stamina and attack get three different values, so a field that read its neighbour's record would
// show.
TEST(SessionSummaryStandingTest, EachStandingFieldReadsItsOwnRecord) {
  testing_support::Harness harness;  // its own progress store; no scene with a session
  Controller::SetStrength(137);
  Controller::SetStamina(55);
  Controller::SetAttack(21);
  // Both balances are taken before the updates because the checks are relative: +2500 and -700
  // leave the points 1800 higher, while the total rises by 2500.
  const int32_t points = Controller::GetCurrency();
  const int32_t total = Controller::GetTotalCurrency();
  Controller::UpdateCurrency(2500);
  Controller::UpdateCurrency(-700);  // spent: the total keeps what was earned

  const SessionSummary summary = SessionSummary::Read();
  EXPECT_EQ(summary.standing.strength, 137);
  EXPECT_EQ(summary.standing.stamina, 55);
  EXPECT_EQ(summary.standing.attack, 21);
  EXPECT_EQ(summary.standing.points, points + 1800);
  EXPECT_EQ(summary.standing.totalPoints, total + 2500);
  // The level follows the total earned, not the points left, so spending does not lower it; the
  // division drops the remainder and levels start at 1.
  EXPECT_EQ(summary.standing.level, (total + 2500) / Controller::kLevelIncrementScore + 1);
  EXPECT_FALSE(summary.session);
  EXPECT_TRUE(summary.state.empty());
  EXPECT_FALSE(summary.hasHud);
  EXPECT_FALSE(summary.cat.has_value());

  // The per-frame read leaves the progress store alone.
  const SessionSummary::Standing unread = SessionSummary::ReadSession().standing;
  // The strength set above is still 137, so the 0 shows that ReadSession did not fetch it.
  EXPECT_EQ(unread.strength, 0);
  EXPECT_EQ(unread.totalPoints, 0);
}

class SessionSummaryTest : public game_test::SessionTest {};

TEST_F(SessionSummaryTest, FollowsTheSessionFromTheMenuToThePause) {
  SessionSummary summary = SessionSummary::Read();
  EXPECT_TRUE(summary.session == engine::Ref<const engine::Object>(session));
  EXPECT_EQ(summary.state, "not started");
  EXPECT_TRUE(summary.hasHud);
  EXPECT_FALSE(summary.cat.has_value());  // no cat before Play

  StartSinglePlayer();
  harness.Advance(10.0);
  // Water loses less than hunger, so the later comparison of the two percentages fails if the
  // summary swaps them.
  ui->waterSlider->DecrementSliderValue(0.25f);
  ui->hungerSlider->DecrementSliderValue(0.6f);
  ui->healthSlider->DecrementSliderValue(7.f);
  harness.Step();
  summary = SessionSummary::Read();
  EXPECT_EQ(summary.state, "started");
  EXPECT_NEAR(summary.waterPercent, 100.f * ui->waterSlider->fill(), 1e-4f);
  EXPECT_NEAR(summary.hungerPercent, 100.f * ui->hungerSlider->fill(), 1e-4f);
  EXPECT_LT(summary.waterPercent, 100.f);
  EXPECT_LT(summary.hungerPercent, summary.waterPercent);
  ASSERT_TRUE(summary.cat.has_value());
  // Health is the slider's own value rather than a percentage, so it can be compared with
  // strength.
  EXPECT_EQ(summary.cat->health, ui->healthSlider->CurrentValue());
  EXPECT_LT(summary.cat->health, static_cast<float>(summary.standing.strength));
  EXPECT_EQ(summary.cat->position, player->transform().position());
  EXPECT_TRUE(summary.cat->cameraIntroductionOver);

  session->PauseGame(true);
  EXPECT_EQ(SessionSummary::ReadSession().state, "paused");
  // The state is assigned straight to the controller and read back with no step between, so
  // ReadSession must look at the live value.
  session->state = game::Constants::kGameStateEnded;
  EXPECT_EQ(SessionSummary::ReadSession().state, "ended");
  session->state = game::Constants::kGameStateWaiting;
  EXPECT_EQ(SessionSummary::ReadSession().state, "waiting");
}

TEST_F(SessionSummaryTest, AReloadedSceneIsANewSession) {
  // This summary is held across the reload: its session reference has to turn false by itself once
  // the old controller is gone.
  const SessionSummary first = SessionSummary::ReadSession();
  ASSERT_TRUE(first.session);
  ASSERT_TRUE(harness.LoadScene(game::scenes::kGamePlayScene));
  harness.Step();
  const SessionSummary second = SessionSummary::ReadSession();
  ASSERT_TRUE(second.session);
  EXPECT_FALSE(first.session);  // the old controller went with its scene
  EXPECT_TRUE(second.session ==
              engine::Ref<const engine::Object>(game::GameController::SharedController()));
  EXPECT_EQ(second.state, "not started");
}

}  // namespace
