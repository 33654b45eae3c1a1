// The assertion as a release build compiles it, whatever this build's type.
#ifndef NDEBUG
#define NDEBUG
#endif
#include <gtest/gtest.h>

#include <string>

#include "engine/core/log.h"
#include "tests/support/log_capture.h"

namespace {

TEST(LogReleaseTest, AReleaseBuildsAssertionLogsAnErrorAndGoesOn) {
  engine::test::LogCapture log;
  bool after = false;
  ENGINE_ASSERT(2 > 1);
  EXPECT_TRUE(log.lines().empty());
  // Must stay directly above the failing assertion, since the expected text is built from this
  // line's number plus one.
  const int line = __LINE__ + 1;
  ENGINE_ASSERT(2 < 1);
  // Reached only because the failed assertion logs and returns to the test; one that aborted would
  // end the process here.
  after = true;
  EXPECT_TRUE(after);
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_EQ(log.lines()[0].level, engine::LogLevel::kError);
  EXPECT_EQ(log.lines()[0].text,
            "Assert > assertion failed: 2 < 1 (tests/engine/core/log_release_test.cpp:" +
                std::to_string(line) + ")");
}

}  // namespace
