/*
 * Checks that FormatThousands puts a comma before each full group of three digits, counted from
 * the right.
 */
#include "engine/ui/number_format.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace {

TEST(FormatThousands, GroupsDigitsByThree) {
  struct Case {
    int64_t value;
    const char* expected;
  };
  // The sign is not a digit, so -999 gets no comma. The minimum has no positive counterpart in
  // int64_t, so it cannot simply be negated first.
  const Case cases[] = {
      {0, "0"},
      {7, "7"},
      {999, "999"},
      {1000, "1,000"},
      {10000, "10,000"},
      {100000, "100,000"},
      {1234567, "1,234,567"},
      {-1, "-1"},
      {-999, "-999"},
      {-1000, "-1,000"},
      {-123456, "-123,456"},
      {std::numeric_limits<int64_t>::max(), "9,223,372,036,854,775,807"},
      {std::numeric_limits<int64_t>::min(), "-9,223,372,036,854,775,808"},
  };
  for (const Case& c : cases) EXPECT_EQ(engine::FormatThousands(c.value), c.expected) << c.value;
}

}  // namespace
