/*
 * Pins down the seeded generator: its raw stream against fixed numbers, its repeatability, the
 * hash of its state and the limits of the helpers that draw from it. Seeds are constants, so the
 * statistical checks see the same draws on each run.
 */
#include "engine/math/random.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <vector>

namespace engine {
namespace {

// The generator is taken by reference, so each call moves it on and the next call continues the
// stream.
std::vector<uint32_t> Draw(Random& random, int count) {
  std::vector<uint32_t> values;
  for (int i = 0; i < count; ++i) values.push_back(random.NextU32());
  return values;
}

// Pins the stream to the published algorithms (state words from splitmix64(seed), low half
// first, then xoshiro128**), so every platform and compiler replays the same game.
TEST(RandomTest, MatchesTheReferenceStream) {
  Random zero(0);
  EXPECT_EQ(Draw(zero, 4),
            (std::vector<uint32_t>{0xdec9045du, 0x9a089d75u, 0xab77d362u, 0xc3e16405u}));
  Random other(12345);
  EXPECT_EQ(Draw(other, 4),
            (std::vector<uint32_t>{0x89f4befdu, 0x94e95a78u, 0x7a8293bcu, 0xf0f3ccf8u}));
}

TEST(RandomTest, SameSeedSameSequenceDifferentSeedsDiffer) {
  Random a(42);
  Random b(42);
  Random c(43);
  const auto first = Draw(a, 100);
  EXPECT_EQ(first, Draw(b, 100));
  EXPECT_NE(first, Draw(c, 100));
  // Seeding again must discard the progress of the 100 draws already made.
  a.Seed(42);
  EXPECT_EQ(Draw(a, 100), first);
}

TEST(RandomTest, StateHashFollowsTheState) {
  Random a(7);
  Random b(7);
  EXPECT_EQ(a.StateHash(), b.StateHash());
  a.NextU32();
  EXPECT_NE(a.StateHash(), b.StateHash());
  // Making the same draw on b brings the hashes together again, so the hash depends on state and
  // not on the object.
  b.NextU32();
  EXPECT_EQ(a.StateHash(), b.StateHash());
  EXPECT_NE(Random(1).StateHash(), Random(2).StateHash());
}

TEST(RandomTest, IntRangeExcludesMaxAndCoversEveryValue) {
  Random random(99);
  const struct {
    int min;
    int max;
  } cases[] = {{0, 5}, {-3, 0}, {10, 11}, {-2, 2}};
  for (const auto& c : cases) {
    // One counter per value; subtracting min maps [-3, 0) to indices 0 to 2.
    std::vector<int> seen(c.max - c.min, 0);
    for (int i = 0; i < 2000; ++i) {
      const int v = random.Range(c.min, c.max);
      ASSERT_GE(v, c.min);
      ASSERT_LT(v, c.max);
      ++seen[v - c.min];
    }
    for (int count : seen) EXPECT_GT(count, 0) << "[" << c.min << ", " << c.max << ")";
  }
  // An empty or reversed range returns min.
  EXPECT_EQ(random.Range(3, 3), 3);
  EXPECT_EQ(random.Range(5, 2), 5);
  // The span here is 2^32 - 1, which overflows a signed 32-bit subtraction.
  for (int i = 0; i < 100; ++i) EXPECT_LT(random.Range(INT_MIN, INT_MAX), INT_MAX);
}

TEST(RandomTest, FloatHelpersStayInTheirRanges) {
  Random random(5);
  double sum = 0.0;
  const int draws = 10000;
  for (int i = 0; i < draws; ++i) {
    const float v = random.Value();
    ASSERT_GE(v, 0.f);
    ASSERT_LE(v, 1.f);
    sum += v;
    const float r = random.Range(-2.f, 3.f);
    ASSERT_GE(r, -2.f);
    ASSERT_LE(r, 3.f);
  }
  // The standard error of this mean is about 0.003, so 0.02 leaves ample room.
  EXPECT_NEAR(sum / draws, 0.5, 0.02);

  for (int i = 0; i < 500; ++i) {
    EXPECT_LE(random.insideUnitSphere().sqrMagnitude(), 1.f);
    EXPECT_LE(random.insideUnitCircle().sqrMagnitude(), 1.f);
    EXPECT_NEAR(random.onUnitSphere().magnitude(), 1.f, 1e-5f);
    const Quaternion q = random.rotation();
    EXPECT_NEAR(Quaternion::Dot(q, q), 1.f, 1e-5f);
  }
}

TEST(RandomTest, OnUnitSphereCoversBothHemispheresOfEachAxis) {
  Random random(11);
  int positive[3] = {0, 0, 0};
  const int draws = 2000;
  for (int i = 0; i < draws; ++i) {
    const Vector3 v = random.onUnitSphere();
    for (int axis = 0; axis < 3; ++axis) positive[axis] += v[axis] > 0.f ? 1 : 0;
  }
  // Around 1000 positives are expected per axis, give or take 200.
  for (int count : positive) EXPECT_NEAR(count, draws / 2, draws / 10);
}

}  // namespace
}  // namespace engine
