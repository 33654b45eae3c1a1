/*
 * Checks the rule by which OnlineAutopilot takes or avoids a fight, with each side given as health
 * and bite.
 */
#include "autopilot/online_autopilot.h"

#include <gtest/gtest.h>

namespace {

using autopilot::OnlineAutopilot;

// Which rival is worth a fight: the bites each side needs to finish the other.
TEST(OnlineAutopilotJudgement, FightsWhatItOutlastsAndRunsFromTheRest) {
  struct Case {
    OnlineAutopilot::Side me;
    OnlineAutopilot::Side rival;
    bool take;
    const char* why;
  };
  // Bites needed are health over bite, rounded up. For 274 against 291 with bites of 17, that is
  // 18 to win and 17 to lose, which is still taken; with 240 it is 18 against 15, which is not.
  const Case cases[] = {
      {{325, 17}, {325, 17}, true, "equals: whoever bites first wins"},
      {{325, 17}, {100, 50}, true, "6 bites against 7"},
      {{100, 17}, {325, 17}, false, "a quarter of the health"},
      {{325, 10}, {325, 30}, false, "a third of the bite"},
      {{20, 17}, {17, 17}, true, "one bite each, and it has one to spare"},
      {{274, 17}, {291, 17}, true, "one bite behind: the first bite decides"},
      {{240, 17}, {291, 17}, false, "three bites behind"},
      {{325, 0}, {10, 1}, false, "no bite at all"},
      {{10, 5}, {500, 0}, true, "a rival that cannot hurt"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(OnlineAutopilot::CanTake(c.me, c.rival), c.take) << c.why;
  }
}

}  // namespace
