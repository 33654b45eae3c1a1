/*
 * Checks the bar widget that shows a meter: the image's fill, the current value and the maximum
 * follow the meter, and the bar's own operations change it. Show binds the bar to a meter inside a
 * shared model, and changes from either side reach the image at once, with no frame step between.
 */
#include "game/core/vel_slider.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/game_object.h"
#include "engine/ui/image.h"
#include "game/player/survival_meters.h"
#include "tests/support/harness.h"

namespace game {
namespace {

/// A bar widget with its meter view; the meter logic itself is tested on SurvivalMeter.
class VelSliderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::GameObject& go = engine::GameObject::Create("Bar");
    image = &go.AddComponent<engine::Image>();
    bar = &go.AddComponent<VelSlider>();
  }

  testing_support::Harness harness;
  engine::Image* image = nullptr;
  VelSlider* bar = nullptr;
};

TEST_F(VelSliderTest, InitFillsTheBarAndTakesTheImageOfItsObject) {
  bar->Init(325.f);
  EXPECT_EQ(bar->progressBar.Get(), image);
  EXPECT_FLOAT_EQ(bar->CurrentValue(), 325.f);
  EXPECT_FLOAT_EQ(image->fillAmount(), 1.f);
  // 325 less 65 leaves 260, and 260 / 325 fills 0.8 of the bar.
  bar->DecrementSliderValue(65.f);
  EXPECT_FLOAT_EQ(image->fillAmount(), 0.8f);
  EXPECT_FLOAT_EQ(bar->currentValue, 260.f);
  EXPECT_FLOAT_EQ(bar->maxValue, 325.f);
}

TEST_F(VelSliderTest, TheNamedOperationsActOnTheShownMeter) {
  auto meters = std::make_shared<SurvivalMeters>();
  bar->Show({meters, &meters->water});
  EXPECT_FLOAT_EQ(image->fillAmount(), 0.75f);
  // The water meter starts at 0.75 of 1. Taking 0.5 leaves 0.25, adding 0.25 gives 0.5, and half
  // of that on top brings it to 0.75.
  bar->DecrementSliderValue(0.5f);
  EXPECT_FLOAT_EQ(meters->water.value(), 0.25f);
  bar->IncrementSliderValue(0.25f);
  bar->IncrementCurrentHealth(0.5f);  // half of what the bar shows (0.5)
  EXPECT_FLOAT_EQ(meters->water.value(), 0.75f);
  bar->Refill();
  EXPECT_FLOAT_EQ(meters->water.value(), 1.f);
  EXPECT_EQ(&bar->meter(), &meters->water);
}

TEST_F(VelSliderTest, AChangeMadeOnTheModelIsShownAtOnce) {
  auto meters = std::make_shared<SurvivalMeters>();
  meters->health.Init(200.f);
  bar->Show({meters, &meters->health});
  meters->health.Decrement(150.f);
  EXPECT_FLOAT_EQ(image->fillAmount(), 0.25f);
  EXPECT_FLOAT_EQ(bar->CurrentValue(), 50.f);
  EXPECT_FLOAT_EQ(bar->currentValue, 50.f);
  EXPECT_FLOAT_EQ(bar->fill(), 0.25f);

  // Shown elsewhere from now on: the old meter's changes no longer reach the bar.
  auto other = std::make_shared<SurvivalMeters>();
  bar->Show({other, &other->hunger});
  // A refill would push the bar to 1 if it still listened to the old meter; it must stay at the
  // new meter's 0.75.
  meters->health.Refill();
  EXPECT_FLOAT_EQ(image->fillAmount(), 0.75f);
  EXPECT_FLOAT_EQ(bar->maxValue, 1.f);
}

TEST_F(VelSliderTest, TheBarKeepsTheModelAliveAfterItsOwnersLetGo) {
  auto meters = std::make_shared<SurvivalMeters>();
  bar->Show({meters, &meters->hunger});
  // Drops the test's own reference, so the one held by the bar is all that keeps the meter valid.
  meters.reset();
  bar->DecrementSliderValue(0.25f);
  EXPECT_FLOAT_EQ(image->fillAmount(), 0.5f);
}

}  // namespace
}  // namespace game
