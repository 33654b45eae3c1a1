/*
 * Checks the survival meters, first one SurvivalMeter alone and then the SurvivalMeters set that
 * moves them with time. A Listener counts the warnings and empty events of a meter, and what it
 * subscribes to matters, because an event without listeners is not raised and stays armed. The
 * table test replays lists of operations and compares the counts and the final value. The fixture
 * tests advance time through Step and read drain, drinking, stamina and eating from the results.
 */
#include "game/player/survival_meters.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace game {
namespace {

/// Counters on one meter's three warnings; each listened to only when asked.
struct Listener {
  // The handlers capture this, so a Listener must stay where it was built and outlive any later
  // change of the meter. The empty event is always counted; the two warnings are opt-in because
  // subscribing changes what the meter raises.
  Listener(SurvivalMeter& meter, bool to20, bool to30) {
    meter.onEmpty.Add([this] { ++empties; });
    if (to20) meter.onBelow20.Add([this] { ++warnings20; });
    if (to30) meter.onBelow30.Add([this] { ++warnings30; });
  }
  int empties = 0;
  int warnings20 = 0;
  int warnings30 = 0;
};

// One call on the meter. A refill takes no amount, so the field stays at 0 there.
struct Op {
  enum Kind { kDecrement, kIncrement, kRefill } kind;
  float amount = 0.f;
};

// One scenario: the meter's maximum, the warnings listened to, the calls to make and the expected
// outcome. The value is absolute and not a share, so 55 of 325 stands for a fill of about 17 %.
struct Case {
  std::string name;
  float max;
  bool to20;
  bool to30;
  std::vector<Op> ops;
  int empties;
  int warnings20;
  int warnings30;
  float value;  // after the last step
};

TEST(SurvivalMeterTest, WarningsAndTheEmptyEventFireOnceUntilReArmed) {
  using O = Op;
  // In the case with two climbs the value goes 0.25 (30 % warning), 0.15 (20 % warning), 0.65
  // (re-arms 20 %), 0.15 (20 % again), 0.65 (re-arms 20 %), 0.66 (re-arms 30 %) and 0.16. The last
  // drop crosses both armed thresholds, and the 30 % warning wins, which gives two of each.
  const std::vector<Case> cases = {
      {"a drop past both thresholds raises only the 30 % warning, once",
       1.f,
       false,
       true,
       {{O::kDecrement, 0.69f}, {O::kDecrement, 0.12f}, {O::kDecrement, 0.1f}},
       0,
       0,
       1,
       0.09f},
      {"the 20 % warning fires once until a refill re-arms it",
       325.f,
       true,
       false,
       {{O::kDecrement, 225.f},
        {O::kDecrement, 40.f},
        {O::kDecrement, 10.f},
        {O::kRefill},
        {O::kDecrement, 270.f}},
       0,
       2,
       0,
       55.f},
      {"one call raises at most one warning",
       1.f,
       true,
       true,
       {{O::kDecrement, 0.85f}, {O::kDecrement, 0.01f}},
       0,
       1,
       1,
       0.14f},
      {"climbing back over 30 % re-arms its warning",
       1.f,
       false,
       true,
       {{O::kDecrement, 0.75f}, {O::kIncrement, 0.1f}, {O::kDecrement, 0.1f}},
       0,
       0,
       2,
       0.25f},
      {"one climb re-arms only the 20 % warning, the next the 30 % one",
       1.f,
       true,
       true,
       {{O::kDecrement, 0.75f},
        {O::kDecrement, 0.1f},
        {O::kIncrement, 0.5f},
        {O::kDecrement, 0.5f},
        {O::kIncrement, 0.5f},
        {O::kIncrement, 0.01f},
        {O::kDecrement, 0.5f}},
       0,
       2,
       2,
       0.16f},
      {"empty fires once and a refill does not re-arm it",
       1.f,
       true,
       true,
       {{O::kDecrement, 2.f}, {O::kRefill}, {O::kDecrement, 1.f}},
       1,
       0,
       0,
       0.f},
      {"a refill climbs with a clamp at the maximum",
       10.f,
       false,
       false,
       {{O::kDecrement, 2.f}, {O::kIncrement, 5.f}},
       0,
       0,
       0,
       10.f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SurvivalMeter meter;
    meter.Init(c.max);
    // Subscribing after Init means that the counters start with a full meter.
    Listener heard(meter, c.to20, c.to30);
    for (const Op& op : c.ops) {
      if (op.kind == O::kDecrement) meter.Decrement(op.amount);
      if (op.kind == O::kIncrement) meter.Increment(op.amount);
      if (op.kind == O::kRefill) meter.Refill();
    }
    EXPECT_EQ(heard.empties, c.empties);
    EXPECT_EQ(heard.warnings20, c.warnings20);
    EXPECT_EQ(heard.warnings30, c.warnings30);
    EXPECT_NEAR(meter.value(), c.value, 1e-4f);
    EXPECT_NEAR(meter.fill(), c.value / c.max, 1e-4f);
  }
}

TEST(SurvivalMeterTest, EventsWithoutListenersAreNotRaisedAndStayArmed) {
  SurvivalMeter meter;
  meter.Init(1.f);
  // The value reaches zero with nobody listening: the meter is empty, yet the raised flags stay
  // clear, so a later listener can still be told.
  meter.Decrement(1.f);
  EXPECT_TRUE(meter.isEmpty());
  EXPECT_FALSE(meter.hasRaisedEmpty());
  EXPECT_FALSE(meter.hasRaisedBelow30());
  meter.Init(1.f);
  Listener heard(meter, false, false);
  meter.Decrement(1.f);
  EXPECT_EQ(heard.empties, 1);
  EXPECT_TRUE(meter.hasRaisedEmpty());
}

TEST(SurvivalMeterTest, AShareOfTheFillAndAZeroMaximum) {
  SurvivalMeter meter;
  meter.Init(10.f);
  meter.Decrement(5.f);
  meter.IncrementByShareOfFill(0.5f);  // half of the fill (0.5) = 0.25 of value
  EXPECT_FLOAT_EQ(meter.value(), 5.25f);
  // With a maximum of zero the fill cannot be a plain division: it reads full straight after Init
  // and empty after the first decrement, even one of 0.
  meter.Init(0.f);
  EXPECT_FLOAT_EQ(meter.fill(), 1.f);
  meter.Decrement(0.f);
  EXPECT_FLOAT_EQ(meter.fill(), 0.f);  // 0 / 0 reads empty, not NaN
}

TEST(SurvivalMeterTest, ViewsHearOfEveryChangeAfterTheWarnings) {
  SurvivalMeter meter;
  meter.Init(1.f);
  std::vector<std::string> heard;
  meter.onBelow30.Add([&] { heard.push_back("30"); });
  // The handler reads the value while the event is being raised, so the text also proves that the
  // new value is already stored. 0.25 is exact in binary, which keeps the string comparison
  // stable.
  meter.onChanged.Add([&] { heard.push_back("changed " + std::to_string(meter.value())); });
  meter.Decrement(0.75f);
  meter.Refill();
  EXPECT_EQ(heard, (std::vector<std::string>{"30", "changed 0.250000", "changed 1.000000"}));
}

/// The cat's meters with counters on the session's warnings.
class SurvivalMetersTest : public ::testing::Test {
 protected:
  // The meters must be declared before the listeners, whose initialisers subscribe to them.
  SurvivalMeters meters;
  Listener water{meters.water, false, true};
  Listener hunger{meters.hunger, false, true};
};

TEST_F(SurvivalMetersTest, WaterAndHungerStartAtThreeQuartersAndDrainWithTime) {
  EXPECT_FLOAT_EQ(meters.water.fill(), 0.75f);
  EXPECT_FLOAT_EQ(meters.hunger.fill(), 0.75f);
  EXPECT_FLOAT_EQ(meters.health.fill(), 1.f);
  // Ten seconds take 0.01 of water and 0.02 of hunger, that is 0.001 and 0.002 per second.
  for (int i = 0; i < 100; ++i) meters.Step(0.1f, false);  // 10 s
  EXPECT_NEAR(meters.water.value(), 0.75f - 0.01f, 1e-4f);
  EXPECT_NEAR(meters.hunger.value(), 0.75f - 0.02f, 1e-4f);

  meters.canDrain = false;
  // With draining on, these 100 s would cost 0.1 and 0.2; both values stay put instead.
  meters.Step(100.f, false);
  EXPECT_NEAR(meters.water.value(), 0.74f, 1e-4f);
  EXPECT_NEAR(meters.hunger.value(), 0.73f, 1e-4f);
}

TEST_F(SurvivalMetersTest, ADrainOfManyStepsWarnsOnceAndEmptiesOnce) {
  // Hunger loses 0.002 per second, so 0.75 lasts 375 s and the remaining 25 steps run on an empty
  // meter without raising the event again.
  for (int i = 0; i < 400; ++i) meters.Step(1.f, false);  // hunger empty after 375 s
  EXPECT_EQ(hunger.warnings30, 1);
  EXPECT_EQ(hunger.empties, 1);
  EXPECT_EQ(water.warnings30, 0);  // 0.35 left: under 30 % only after 450 s
  EXPECT_EQ(water.empties, 0);
}

TEST_F(SurvivalMetersTest, DrinkingRefillsWaterAndReArmsTheThirstWarning) {
  meters.water.Decrement(0.5f);  // 25 %
  EXPECT_EQ(water.warnings30, 1);
  meters.isDrinking = true;
  // Drinking adds 0.05 per second and replaces the drain: two seconds of drain would cost 0.002,
  // more than the tolerance below allows.
  meters.Step(2.f, false);  // +0.1
  EXPECT_NEAR(meters.water.value(), 0.35f, 1e-4f);
  EXPECT_FALSE(meters.water.hasRaisedBelow30());
  meters.isDrinking = false;
  meters.water.Decrement(0.1f);
  EXPECT_EQ(water.warnings30, 2);
}

TEST_F(SurvivalMetersTest, StaminaSpendsWhileDoubleRunningAndRefillsItself) {
  meters.SetStamina(0.01f);
  meters.Step(0.1f, false);                 // +0.005
  EXPECT_FALSE(meters.SpendStamina(0.1f));  // -0.015: empty, clamped
  EXPECT_FLOAT_EQ(meters.stamina(), 0.f);
  meters.SetStamina(0.5f);
  // Spending costs 0.15 per second, so one second takes 0.5 down to 0.35. The result is true while
  // some stamina is left.
  EXPECT_TRUE(meters.SpendStamina(1.f));
  EXPECT_NEAR(meters.stamina(), 0.35f, 1e-5f);
  // Recovery runs at 0.05 per second; 100 s would add 5, so the value stops at 1.
  meters.Step(100.f, false);
  EXPECT_FLOAT_EQ(meters.stamina(), 1.f);
}

TEST_F(SurvivalMetersTest, EatingAKillTakesTwoSecondsInReachAndFinishesOnce) {
  meters.isEating = true;
  EXPECT_FALSE(meters.Step(1.f, false));  // no kill in reach: no progress
  EXPECT_FLOAT_EQ(meters.eatProgress(), 0.f);
  EXPECT_FALSE(meters.Step(1.5f, true));
  EXPECT_FLOAT_EQ(meters.eatProgress(), 0.75f);
  // Progress is time over two seconds: 1.5 s gave 0.75, and one more second would give 1.25, which
  // is clamped to 1. Step returns true just on the call that reaches the end.
  EXPECT_TRUE(meters.Step(1.f, true));
  EXPECT_FLOAT_EQ(meters.eatProgress(), 1.f);
  EXPECT_FALSE(meters.Step(1.f, true));  // full: nothing more until released
  meters.ReleaseEat();
  EXPECT_FALSE(meters.isEating);
  EXPECT_FLOAT_EQ(meters.eatProgress(), 0.f);
  // The release cleared isEating, so even three seconds with a kill in reach make no progress.
  EXPECT_FALSE(meters.Step(3.f, true));
}

}  // namespace
}  // namespace game
