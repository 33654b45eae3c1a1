// The jump and the drink as a player meets them: through the HUD buttons in the real game scene.

#include <gtest/gtest.h>

#include <algorithm>

#include "game/core/ui_controller.h"
#include "game/core/vel_slider.h"
#include "game/player/survival_meters.h"
#include "game/player/vel_player.h"
#include "tests/support/session_fixture.h"
#include "world/scenes/game_play_scene.h"

namespace {

using game_test::SessionTest;

class JumpAndDrinkTest : public SessionTest {
 protected:
  void Enter() {
    StartSinglePlayer();
    harness.Advance(10.0);
    ASSERT_TRUE(player->IsCameraRotationComplete()) << "the camera introduction never ended";
  }

  /// Puts the cat at a world point on the ground or the water and lets it settle for 1 s.
  void Teleport(float x, float z, float y) {
    player->transform().SetPosition({x, y + 0.1f, z});
    harness.Step(60);
  }
};

TEST_F(JumpAndDrinkTest, AJumpLiftsTheCatAboveItsOwnHeight) {
  Enter();
  Teleport(10.f, 10.f, world::TerrainHeight(10.f, 10.f));
  const float groundY = player->transform().position().y;
  ASSERT_TRUE(harness.PressWidget("jumpButton"));
  float peakY = groundY;
  for (int frame = 0; frame < 3 * 60; ++frame) {
    harness.Step();
    peakY = std::max(peakY, player->transform().position().y);
  }
  // The camera looks from behind and above: a rise of about a body height reads as a jump,
  // yet the cat does not leave the picture.
  EXPECT_GT(peakY - groundY, 1.0f);
  EXPECT_LT(peakY - groundY, 2.5f);
  EXPECT_NEAR(player->transform().position().y, groundY, 0.1f) << "the cat came back down";
}

TEST_F(JumpAndDrinkTest, DrinkingLastsAsLongAsTheButtonIsHeld) {
  Enter();
  Teleport(-70.f, 60.f, world::kWaterLevel);  // the middle of the lake
  ASSERT_TRUE(player->isOnWater);
  game::VelSlider& water = *ui->waterSlider;
  water.DecrementSliderValue(0.5f);  // room to fill for the whole hold
  const float before = water.CurrentValue();

  ASSERT_TRUE(harness.HoldWidget("drinkButton"));
  int drinkingFrames = 0;
  constexpr int kHeldFrames = 5 * 60;
  for (int frame = 0; frame < kHeldFrames; ++frame) {
    harness.Step();
    if (player->isDrinking && ui->isDrinkButtonPressed) ++drinkingFrames;
  }
  EXPECT_EQ(drinkingFrames, kHeldFrames) << "the drink stopped while the button was held";
  EXPECT_NEAR(water.CurrentValue(), before + 5.f * game::SurvivalMeters::kDrinkRate, 0.02f);

  harness.ReleaseWidget("drinkButton");
  harness.Step();
  EXPECT_FALSE(player->isDrinking);
  const float afterRelease = water.CurrentValue();
  harness.Advance(1.0);
  EXPECT_LT(water.CurrentValue(), afterRelease) << "thirst runs again once the drink ends";
}

}  // namespace
