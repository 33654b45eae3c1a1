#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "game/creatures/ambush_controller.h"
#include "tests/support/harness.h"

namespace {

TEST(AmbushIntervalTest, ThreeBandsOfTheDrawGiveTheRangesEndsAndItsWidth) {
  testing_support::Harness harness;
  auto& ambushes = harness.scene().CreateObject("Ambushes").AddComponent<game::AmbushController>();
  struct Case {
    float start, end;         // minutes
    float low, middle, high;  // seconds, for draws 0..4, 5..9 and 10..14
  };
  const Case cases[] = {
      {1.f, 3.f, 60.f, 120.f, 180.f},   // the defaults: one, two or three minutes
      {2.f, 2.f, 120.f, 120.f, 120.f},  // no width: the one value, never a zero interval
      {1.f, 1.5f, 60.f, 30.f, 90.f},
      {0.f, 0.f, 10.f, 10.f, 10.f},  // nothing authored: the shortest interval allowed
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.start << ".." << c.end);
    ambushes.ambushStartingTimeRange = c.start;
    ambushes.ambushEndingTimeRange = c.end;
    for (int r = 0; r < 15; ++r) {
      const float want = r <= 4 ? c.low : r <= 9 ? c.middle : c.high;
      EXPECT_FLOAT_EQ(ambushes.IntervalSeconds(r), want) << "r " << r;
    }
  }
}

}  // namespace
