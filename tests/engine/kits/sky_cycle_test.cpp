/*
 * Moves a sky clock by hours and checks which change events it raises, which date it lands on and
 * where the sun stands. The fixture's handlers append one word per event to a shared list, so a
 * comparison covers both which events came and their order, smallest unit first. SetDateTime gives
 * the starting point and AddHours is the move under test.
 */
#include "engine/kits/sky_cycle.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "tests/support/harness.h"

namespace engine_test {
namespace {

class SkyCycleTest : public ::testing::Test {
 protected:
  SkyCycleTest() : sky(harness.scene().CreateObject("Sky").AddComponent<engine::SkyCycle>()) {
    sky.OnMinute.Add([this] { raised.push_back("minute"); });
    sky.OnHour.Add([this] { raised.push_back("hour"); });
    sky.OnDay.Add([this] { raised.push_back("day"); });
    sky.OnMonth.Add([this] { raised.push_back("month"); });
    sky.OnYear.Add([this] { raised.push_back("year"); });
  }
  // Must stay declared before sky, whose initialiser creates an object in this harness's scene;
  // members are built in declaration order.
  testing_support::Harness harness;
  engine::SkyCycle& sky;
  std::vector<std::string> raised;
};

TEST_F(SkyCycleTest, AnAdvanceRaisesTheUnitsItChangesAndEverySmallerOne) {
  struct Case {
    int year, month, day;
    float hour;
    double add;
    std::vector<std::string> raised;
    int endYear, endMonth, endDay;
  };
  // 0.001 h is 3.6 s, which stays inside the minute. 12:30 plus 0.6 h is 13:06, so the hour
  // changes too, and 23:00 plus 2 h is 01:00 on the next day.
  const std::vector<Case> cases = {
      {2026, 6, 10, 12.f, 0.001, {}, 2026, 6, 10},  // under a minute
      {2026, 6, 10, 12.f, 0.5, {"minute"}, 2026, 6, 10},
      {2026, 6, 10, 12.5f, 0.6, {"minute", "hour"}, 2026, 6, 10},
      {2026, 6, 10, 23.f, 2.0, {"minute", "hour", "day"}, 2026, 6, 11},
      {2026, 6, 30, 23.f, 2.0, {"minute", "hour", "day", "month"}, 2026, 7, 1},
      {2026, 12, 31, 23.f, 2.0, {"minute", "hour", "day", "month", "year"}, 2027, 1, 1},
      {2024, 2, 28, 20.f, 6.0, {"minute", "hour", "day"}, 2024, 2, 29},          // a leap year
      {2026, 3, 1, 1.f, -2.0, {"minute", "hour", "day", "month"}, 2026, 2, 28},  // backwards
  };
  for (const Case& c : cases) {
    sky.SetDateTime(c.year, c.month, c.day, c.hour);
    // Drops the previous case's events and anything SetDateTime raised, so only AddHours is
    // measured.
    raised.clear();
    sky.AddHours(c.add);
    EXPECT_EQ(raised, c.raised) << c.month << "/" << c.day << " " << c.hour << " + " << c.add;
    EXPECT_EQ(sky.year(), c.endYear);
    EXPECT_EQ(sky.month(), c.endMonth);
    EXPECT_EQ(sky.day(), c.endDay);
    EXPECT_GE(sky.hour(), 0.f);
    EXPECT_LT(sky.hour(), 24.f);
  }
}

TEST_F(SkyCycleTest, TheSunRisesAtSixStandsHighAtNoonAndIsDownAtNight) {
  sky.SetDateTime(2026, 6, 10, 6.f);
  // Six o'clock itself already counts as day, although the sun is exactly on the horizon.
  EXPECT_TRUE(sky.IsDay());
  EXPECT_NEAR(sky.SunDirection().y, 0.f, 1e-5f);
  EXPECT_GT(sky.SunDirection().x, 0.f) << "it rises in the east";
  sky.AddHours(6.0);
  EXPECT_GT(sky.SunDirection().y, 0.9f);
  sky.AddHours(12.0);  // midnight
  EXPECT_FALSE(sky.IsDay());
  EXPECT_LT(sky.SunDirection().y, -0.9f);
  // A NaN that got into the clock would spoil each later sum, so the time must stay at midnight.
  sky.AddHours(std::numeric_limits<double>::quiet_NaN());
  EXPECT_FLOAT_EQ(sky.hour(), 0.f) << "a bad advance is refused";
}

}  // namespace
}  // namespace engine_test
