/*
 * Checks the HUD inside a whole session: each test changes meters, charges, currency or labels,
 * directly or by pressing widgets, then reads back fills, texts, visibility and session counters.
 * The meters also move by themselves as game time runs, so readings taken after an advance are
 * often compared with a tolerance. Tests that need a running game call StartSinglePlayer first,
 * because before it the start menu is up and the magic buttons do nothing.
 */
#include "game/core/ui_controller.h"

#include <gtest/gtest.h>

#include "engine/time/time.h"
#include "engine/ui/image.h"
#include "game/core/controller.h"
#include "game/player/survival_meters.h"
#include "tests/support/session_fixture.h"

namespace game {
namespace {

using game_test::SessionTest;
using UIControllerTest = SessionTest;

TEST_F(UIControllerTest, NewSceneShowsWaterAndHungerAtThreeQuartersWithoutWarning) {
  // One frame has drained them a little.
  EXPECT_NEAR(harness.ReadFill("waterSlider"), 0.75f, 1e-4f);
  EXPECT_NEAR(harness.ReadFill("hungerSlider"), 0.75f, 1e-4f);
  EXPECT_EQ(session->lowEnergyShowCount, 0);
  for (const char* hidden :
       {"drinkButton", "eatButton", "dropButton", "pickUpButton", "callButton", "chatPanel"}) {
    EXPECT_FALSE(harness.IsWidgetVisible(hidden)) << hidden;
  }
  StartSinglePlayer();
  // Health starts at the cat's strength, so the expected value is read from Controller and not
  // written as a number.
  EXPECT_FLOAT_EQ(ui->healthSlider->CurrentValue(), static_cast<float>(Controller::GetStrength()));
}

TEST_F(UIControllerTest, MetersDrainWithGameTimeOnly) {
  StartSinglePlayer();
  harness.Advance(10.0);
  // Water loses 0.001 a second and hunger 0.002, so ten seconds bring them from 0.75 to about 0.74
  // and 0.73.
  EXPECT_NEAR(ui->waterSlider->CurrentValue(), 0.75f - 0.01f, 1e-3f);
  EXPECT_NEAR(ui->hungerSlider->CurrentValue(), 0.75f - 0.02f, 1e-3f);

  session->PauseGame(true);
  const float water = ui->waterSlider->CurrentValue();
  // Thirty seconds of running time would take about 0.03 of water, so an unchanged reading shows
  // that the pause stops the drain.
  harness.AdvanceReal(30.0);
  EXPECT_FLOAT_EQ(ui->waterSlider->CurrentValue(), water);
}

TEST_F(UIControllerTest, NoMeterWarnsOnceTheCatIsDead) {
  StartSinglePlayer();
  harness.Advance(6.0);  // the entry tip on the same label has blinked out
  ASSERT_FALSE(harness.IsWidgetVisible("msgText"));
  ui->waterSlider->DecrementSliderValue(0.5f);  // 25 %: the thirst warning blinks for 3 s
  ASSERT_EQ(session->lowEnergyShowCount, 6);
  ASSERT_TRUE(harness.IsWidgetVisible("msgText"));

  // Taking 1 from about 0.74 empties the meter, and the death is counted inside this call, with no
  // frame between.
  ui->hungerSlider->DecrementSliderValue(1.f);  // starved: the session ends at once
  ASSERT_EQ(deaths, 1);
  EXPECT_EQ(session->lowEnergyShowCount, 0);
  EXPECT_FALSE(harness.IsWidgetVisible("msgText"));

  // A meter crossing its mark after death (here health under 20 %) raises no new warning,
  // neither in the 2 s before the game-over screen nor on it.
  ui->healthSlider->DecrementSliderValue(0.9f);
  EXPECT_EQ(session->lowEnergyShowCount, 0);
  int shownFrames = 0;
  // The label blinks, so a single look could fall in a hidden moment; looking after every frame
  // cannot miss it.
  for (int frame = 0; frame < 5 * 60; ++frame) {
    harness.Step();
    if (harness.IsWidgetVisible("msgText")) ++shownFrames;
  }
  EXPECT_EQ(shownFrames, 0);
  EXPECT_EQ(session->state, Constants::kGameStateEnded);
  EXPECT_TRUE(harness.IsWidgetVisible("gameOverItems"));
}

TEST_F(UIControllerTest, DrinkingPastThirtyPercentReArmsTheThirstWarning) {
  StartSinglePlayer();
  ui->waterSlider->DecrementSliderValue(0.5f);  // 25 %: thirsty
  EXPECT_EQ(session->lowEnergyShowCount, 6);

  ui->ShowDrinkButton(true);
  ASSERT_TRUE(harness.HoldWidget("drinkButton"));
  EXPECT_TRUE(ui->isDrinkButtonPressed);
  harness.Advance(2.0);  // +0.1
  harness.ReleaseWidget("drinkButton");
  EXPECT_FALSE(ui->isDrinkButtonPressed);
  // About 0.25 + 0.1 = 0.35, above the 0.3 mark, which clears the flag that holds back a second
  // warning.
  EXPECT_GT(ui->waterSlider->CurrentValue(), 0.3f);
  EXPECT_FALSE(ui->waterSlider->meter().hasRaisedBelow30());

  // Cleared by hand so that a 6 below can only come from a new warning, as 0.35 - 0.1 falls under
  // the mark again.
  session->lowEnergyShowCount = 0;
  ui->waterSlider->DecrementSliderValue(0.1f);
  EXPECT_EQ(session->lowEnergyShowCount, 6);
}

TEST_F(UIControllerTest, WaterRunningOutKillsLikeHealth) {
  StartSinglePlayer();
  ui->waterSlider->DecrementSliderValue(1.f);
  EXPECT_EQ(deaths, 1);
  // Without the refill the meter would already be empty; with it the second emptying is a real one
  // and still counts no second death.
  ui->RefillWater();
  ui->waterSlider->DecrementSliderValue(1.f);
  EXPECT_EQ(deaths, 1);
}

TEST_F(UIControllerTest, HoldingEatOnAKillTakesTwoSecondsAndLettingGoEarlyResets) {
  StartSinglePlayer();
  ui->hungerSlider->DecrementSliderValue(0.5f);
  ui->ShowEatButton(true);

  ASSERT_TRUE(harness.HoldWidget("eatButton"));
  harness.Advance(1.5);
  EXPECT_NEAR(harness.ReadFill("eatProgressBar"), 0.75f, 0.02f);
  harness.ReleaseWidget("eatButton");
  EXPECT_FLOAT_EQ(harness.ReadFill("eatProgressBar"), 0.f);
  // The broken-off hold fed nothing: hunger is still near 0.25.
  EXPECT_LT(ui->hungerSlider->CurrentValue(), 0.5f);

  ASSERT_TRUE(harness.HoldWidget("eatButton"));
  // Just over the full two seconds, since the bar restarted from 0 and the earlier 1.5 s do not
  // count.
  harness.Advance(2.05);
  EXPECT_NEAR(ui->hungerSlider->CurrentValue(), 1.f, 1e-3f);  // finished: hunger refilled
  EXPECT_FALSE(harness.IsWidgetVisible("eatButton"));
  EXPECT_FLOAT_EQ(harness.ReadFill("eatProgressBar"), 0.f);
  // Finishing the meal hides the button under the finger, so the pressed flag has to clear before
  // any release arrives.
  EXPECT_FALSE(ui->isEatButtonPressed);
  harness.ReleaseWidget("eatButton");
}

TEST_F(UIControllerTest, StaminaSpendsWhileDoubleRunningAndRefillsItself) {
  StartSinglePlayer();
  auto* stamina = ui->gameMenuStaminaSlider.Get();
  ui->survival().SetStamina(0.01f);
  EXPECT_FLOAT_EQ(stamina->fillAmount(), 0.01f);
  harness.Step(1, 0.1);
  // The refill of this frame came first (+0.005); spending 0.015 empties it.
  EXPECT_FALSE(ui->DepleteStaminaBar());
  EXPECT_FLOAT_EQ(stamina->fillAmount(), 0.f);
  ui->survival().SetStamina(0.5f);
  harness.Advance(2.0);
  // Stamina refills by 0.05 a second: 0.5 + 2 x 0.05 = 0.6.
  EXPECT_NEAR(stamina->fillAmount(), 0.6f, 0.01f);
}

TEST_F(UIControllerTest, InvincibilityWhileInvincibleKeepsTheCharge) {
  StartSinglePlayer();
  Controller::UpdateInvincibilites(2);
  int casts = 0;
  player->onMagicInvincible.Add([&] { ++casts; });
  ui->InvincibilityPressed();
  EXPECT_EQ(Controller::GetInvincibilites(), 1);
  EXPECT_EQ(casts, 1);
  player->isInvincible = true;
  // The press is refused before anything is spent: neither the charge count nor the number of
  // casts moves.
  ui->InvincibilityPressed();
  EXPECT_EQ(Controller::GetInvincibilites(), 1);
  EXPECT_EQ(casts, 1);
}

TEST_F(UIControllerTest, MagicButtonsShowOnlyWithChargesAndWorkOnlyWhileRunning) {
  Controller::UpdateFireballs(1);
  ui->UpdateGameUI();
  harness.Step();
  EXPECT_FALSE(harness.IsWidgetVisible("iceBallButton"));

  // The menu is up: the press does nothing.
  harness.FindWidgetObject("menuUI")->SetActive(false);
  // Hiding the menu object does not start the game, so the charge must be kept by the game state
  // and not by the menu covering the button.
  harness.PressWidget("fireballButton");
  EXPECT_EQ(Controller::GetFireballs(), 1);

  StartSinglePlayer();
  EXPECT_TRUE(harness.PressWidget("fireballButton"));
  EXPECT_EQ(Controller::GetFireballs(), 0);
  EXPECT_FALSE(harness.IsWidgetVisible("fireballButton"));
}

TEST_F(UIControllerTest, LevelReadOutShowsTotalOverNextThreshold) {
  Controller::UpdateCurrency(2500);
  ui->UpdateGameplayCurrencyText(0);
  EXPECT_EQ(harness.ReadText("currencyText"), "2500/3000");
  // The bar measures progress within the level: 2500 is halfway from 2000 to 3000, whereas
  // 2500/3000 would fill it to 0.83.
  EXPECT_FLOAT_EQ(harness.ReadFill("levelProgressSlider"), 0.5f);
}

TEST_F(UIControllerTest, MessageTextFadesOutThenInWithTheNewText) {
  ui->ShowMessageText();
  ui->SetMessageText("Hello");
  harness.Advance(0.05);
  EXPECT_EQ(harness.ReadText("msgText"), "Hello");
  EXPECT_LT(harness.ReadAlpha("msgText"), 0.5f);
  harness.Advance(0.5);
  EXPECT_FLOAT_EQ(harness.ReadAlpha("msgText"), 1.f);
  // The same text again changes nothing.
  ui->SetMessageText("Hello");
  // A fade started again would already have pulled the alpha below 1 in this frame.
  harness.Step();
  EXPECT_FLOAT_EQ(harness.ReadAlpha("msgText"), 1.f);
}

TEST_F(UIControllerTest, ScoreTextShowsOnlyOnline) {
  ui->SetupScoreText();
  EXPECT_FALSE(harness.IsWidgetVisible("scoreText"));
  // The label takes the new score even while it is hidden.
  ui->UpdateScore(40);
  EXPECT_EQ(harness.ReadText("scoreText"), "Score: 40");
}

}  // namespace
}  // namespace game
