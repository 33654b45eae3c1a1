#include "game/core/vel_slider.h"

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/ui/image.h"
#include "tests/support/harness.h"

namespace game {
namespace {

/// A bar with counters on its three events.
class VelSliderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::GameObject& go = engine::GameObject::Create("Bar");
    image = &go.AddComponent<engine::Image>();
    bar = &go.AddComponent<VelSlider>();
  }

  void Listen(bool to20, bool to30) {
    bar->SliderEmpty.Add([this] { ++empties; });
    if (to20) bar->SliderLessThan20.Add([this] { ++warnings20; });
    if (to30) bar->SliderLessThan30.Add([this] { ++warnings30; });
  }

  testing_support::Harness harness;
  engine::Image* image = nullptr;
  VelSlider* bar = nullptr;
  int empties = 0;
  int warnings20 = 0;
  int warnings30 = 0;
};

TEST_F(VelSliderTest, InitFillsTheBarAndTakesTheImageOfItsObject) {
  bar->Init(325.f);
  EXPECT_EQ(bar->progressBar.Get(), image);
  EXPECT_FLOAT_EQ(bar->CurrentValue(), 325.f);
  EXPECT_FLOAT_EQ(image->fillAmount(), 1.f);
  bar->DecrementSliderValue(65.f);
  EXPECT_FLOAT_EQ(image->fillAmount(), 0.8f);
}

TEST_F(VelSliderTest, WaterDroppingPastBothThresholdsRaisesOnlyTheThirtyPercentEvent) {
  Listen(/*to20=*/false, /*to30=*/true);
  bar->Init(1.f);
  bar->DecrementSliderValue(0.69f);  // 0.31
  EXPECT_EQ(warnings30, 0);
  bar->DecrementSliderValue(0.12f);  // 0.19
  EXPECT_EQ(warnings30, 1);
  bar->DecrementSliderValue(0.1f);
  EXPECT_EQ(warnings30, 1);
  EXPECT_EQ(empties, 0);
}

TEST_F(VelSliderTest, TwentyPercentWarningFiresOnceUntilRefilled) {
  Listen(/*to20=*/true, /*to30=*/false);
  bar->Init(325.f);
  bar->DecrementSliderValue(225.f);  // 100 of 325, 30.8 %
  EXPECT_EQ(warnings20, 0);
  bar->DecrementSliderValue(40.f);  // 60, 18.5 %
  EXPECT_EQ(warnings20, 1);
  bar->DecrementSliderValue(10.f);
  EXPECT_EQ(warnings20, 1);
  bar->Refill();
  EXPECT_FLOAT_EQ(image->fillAmount(), 1.f);
  bar->DecrementSliderValue(270.f);
  EXPECT_EQ(warnings20, 2);
}

TEST_F(VelSliderTest, OneCallRaisesAtMostOneWarning) {
  Listen(/*to20=*/true, /*to30=*/true);
  bar->Init(1.f);
  bar->DecrementSliderValue(0.85f);  // straight from 100 % to 15 %
  EXPECT_EQ(warnings30, 1);
  EXPECT_EQ(warnings20, 0);
  bar->DecrementSliderValue(0.01f);
  EXPECT_EQ(warnings20, 1);
}

TEST_F(VelSliderTest, ClimbingBackOverAThresholdReArmsItsWarning) {
  Listen(/*to20=*/false, /*to30=*/true);
  bar->Init(1.f);
  bar->DecrementSliderValue(0.75f);  // 25 %: warned
  EXPECT_EQ(warnings30, 1);
  bar->IncrementSliderValue(0.1f);  // 35 %: re-armed
  EXPECT_FALSE(bar->hasCalledLessThan30Delegate);
  bar->DecrementSliderValue(0.1f);
  EXPECT_EQ(warnings30, 2);
}

TEST_F(VelSliderTest, IncrementClampsAtTheMaximum) {
  bar->Init(10.f);
  bar->DecrementSliderValue(2.f);
  bar->IncrementSliderValue(5.f);
  EXPECT_FLOAT_EQ(bar->CurrentValue(), 10.f);
  EXPECT_FLOAT_EQ(image->fillAmount(), 1.f);
  bar->DecrementSliderValue(5.f);
  bar->IncrementCurrentHealth(0.5f);  // half of what the bar shows (0.5) = 0.25 of 10
  EXPECT_FLOAT_EQ(bar->CurrentValue(), 5.25f);
}

TEST_F(VelSliderTest, EmptyEventFiresOnceAndRefillDoesNotReArmIt) {
  Listen(/*to20=*/true, /*to30=*/true);
  bar->Init(1.f);
  bar->DecrementSliderValue(2.f);
  EXPECT_FLOAT_EQ(bar->CurrentValue(), 0.f);
  EXPECT_FLOAT_EQ(image->fillAmount(), 0.f);
  EXPECT_EQ(empties, 1);
  bar->Refill();
  bar->DecrementSliderValue(1.f);
  EXPECT_EQ(empties, 1);
}

TEST_F(VelSliderTest, EventsWithoutSubscribersAreNotRaisedAndStayArmed) {
  bar->Init(1.f);
  bar->DecrementSliderValue(1.f);
  EXPECT_FALSE(bar->hasCalledEmptyDelegate);
  EXPECT_FALSE(bar->hasCalledLessThan30Delegate);
  bar->Init(1.f);
  Listen(/*to20=*/false, /*to30=*/false);
  bar->DecrementSliderValue(1.f);
  EXPECT_EQ(empties, 1);
}

}  // namespace
}  // namespace game
