/*
 * Plays one scripted walk with a given seed and compares the value recorded for each frame, so the
 * first difference names the frame where two runs part.
 */
#include <gtest/gtest.h>

#include "tests/autopilot/scripted_session_fixture.h"

namespace {

using autopilot_test::kWalkScript;
using autopilot_test::ScriptedSession;

std::vector<uint64_t> PlayWalk(uint64_t seed, double seconds) {
  ScriptedSession session(seed);
  session.Play(kWalkScript);
  return session.RunUntil(seconds);
}

TEST(DeterminismTest, TheSameScriptAndSeedGiveTheSameSessionFrameByFrame) {
  const std::vector<uint64_t> first = PlayWalk(7, 20.0);
  const std::vector<uint64_t> second = PlayWalk(7, 20.0);
  ASSERT_EQ(first.size(), second.size());
  for (size_t i = 0; i < first.size(); ++i) {
    ASSERT_EQ(first[i], second[i]) << "the runs part at frame " << i + 1;
  }
  // Another seed must end differently, or the equality above could come from values that ignore
  // the seed.
  EXPECT_NE(PlayWalk(8, 20.0).back(), first.back());
}

}  // namespace
