// The assertion as a debug build compiles it, whatever this build's type, and the soft-fail
// macro. log_release_test.cpp has the assertion as a release build compiles it.
#ifdef NDEBUG
#undef NDEBUG
#endif
#include "engine/core/log.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/log_capture.h"

namespace {

constexpr int kFailLine = __LINE__ + 2;
int NonNegative(int v) {
  ENGINE_FAIL_COND_MSG(v < 0, "Checker", "v must be >= 0; ignored", -1);
  return v;
}

void Fails(bool cond) {
  ENGINE_FAIL_COND_MSG(cond, "Checker", std::string("cond is ") + (cond ? "true" : "false"));
}

TEST(LogTest, TheSoftFailLogsTheClassTheMessageTheFileAndTheLineAndReturns) {
  engine::test::LogCapture log;
  const int errorsBefore = engine::Log::ErrorCount();
  EXPECT_EQ(NonNegative(3), 3);
  Fails(false);
  EXPECT_TRUE(log.lines().empty());

  EXPECT_EQ(NonNegative(-2), -1);
  Fails(true);
  ASSERT_EQ(log.lines().size(), 2u);
  EXPECT_EQ(log.lines()[0].level, engine::LogLevel::kError);
  EXPECT_EQ(log.lines()[0].text,
            "Checker > v must be >= 0; ignored (tests/engine/core/log_test.cpp:" +
                std::to_string(kFailLine) + ")");
  EXPECT_EQ(log.lines()[1].text.rfind("Checker > cond is true (tests/engine/core/log_test.cpp:", 0),
            0u)
      << log.lines()[1].text;
  EXPECT_EQ(engine::Log::ErrorCount(), errorsBefore + 2);
}

TEST(LogDeathTest, ADebugBuildsAssertionAbortsNamingTheConditionTheFileAndTheLine) {
  ENGINE_ASSERT(1 + 1 == 2);  // holds: goes on
  EXPECT_DEATH(ENGINE_ASSERT(1 + 1 == 3),
               "assertion failed: 1 \\+ 1 == 3 \\(tests/engine/core/log_test\\.cpp:[0-9]+\\)");
}

}  // namespace
