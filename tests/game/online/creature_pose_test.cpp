/*
 * Tests the compact network form of a creature's pose, health and eaten flag, and the comparison
 * that decides whether two poses differ enough for a receiver to notice. The two belong together:
 * the rounding done by writing and reading a frame must not itself count as a change.
 */
#include "game/online/creature_pose.h"

#include <gtest/gtest.h>

#include "net/codec.h"

namespace game {
namespace {

// The common starting pose. Its health of 140 and unset flag differ from the frame sent below, so
// a value that was kept can be told from one that was read.
CreaturePose Standing() {
  return CreaturePose{engine::Vector3{-160.f, 9.5f, -20.f},
                      engine::Quaternion::Euler(0.f, 40.f, 0.f), 140, false};
}

TEST(CreaturePose, AFrameIsTheQuantisedPoseHealthAndEatenFlag) {
  const CreaturePose sent{engine::Vector3{-160.3f, 9.51f, 612.7f},
                          engine::Quaternion::Euler(0.f, 123.f, 0.f), 0, true};
  const net::ValueList frame = WriteCreaturePose(sent);
  EXPECT_LE(net::EncodedSize(frame), 16u) << "a pose, a small int and a flag";
  CreaturePose read;
  ASSERT_TRUE(ReadCreaturePose(frame, read));
  // A position step is 1/32, so rounding to the nearest one is off by at most 1/64. For -160.3 the
  // nearest step is -160.3125, which is 0.0125 away.
  EXPECT_NEAR(read.position.x, sent.position.x, 1.f / 64.f);
  EXPECT_NEAR(read.position.y, sent.position.y, 1.f / 64.f);
  EXPECT_NEAR(read.position.z, sent.position.z, 1.f / 64.f);
  EXPECT_TRUE(LooksTheSame(read, sent)) << "what arrives is what the owner compares against";
  EXPECT_EQ(read.health, 0);
  EXPECT_TRUE(read.eaten);

  // The float form of older frames, or no pose at all, is not a creature frame.
  CreaturePose untouched = Standing();
  for (const net::ValueList& bad :
       {net::ValueList{}, net::ValueList{net::Value(net::Vec3{1, 2, 3}), net::Value(net::Quat{})},
        net::ValueList{net::Value(5)}}) {
    // A rejected frame must leave the caller's pose as it was.
    EXPECT_FALSE(ReadCreaturePose(bad, untouched));
    EXPECT_EQ(untouched.position.x, Standing().position.x);
  }
  // A frame of just the pose keeps the health and flag the copy had.
  ASSERT_TRUE(ReadCreaturePose({frame[0]}, untouched));
  // The full frame carried health 0 and a set flag, so these values can only be the ones the copy
  // already had.
  EXPECT_EQ(untouched.health, 140);
  EXPECT_FALSE(untouched.eaten);
}

TEST(CreaturePose, OnlyAChangeAReceiverWouldSeeCountsAsOne) {
  struct Case {
    const char* what;
    CreaturePose other;
    bool same;
  };
  auto with = [](auto change) {
    CreaturePose p = Standing();
    change(p);
    return p;
  };
  const engine::Quaternion facing = Standing().rotation;
  // The position tolerance lies between one step, 0.03125, which still looks the same, and two
  // steps, 0.0625, which do not. Health and the flag have no tolerance.
  const std::vector<Case> cases = {
      {"itself", Standing(), true},
      {"a tremble of a centimetre", with([](CreaturePose& p) { p.position.x += 0.01f; }), true},
      {"a step up", with([](CreaturePose& p) { p.position.y += 1.f / 32.f; }), true},
      {"two steps aside", with([](CreaturePose& p) { p.position.z += 2.f / 32.f; }), false},
      {"a walk", with([](CreaturePose& p) { p.position.x += 1.f; }), false},
      {"a tenth of a degree's turn",
       with([](CreaturePose& p) { p.rotation = engine::Quaternion::Euler(0.f, 40.1f, 0.f); }),
       true},
      {"a degree's turn",
       with([](CreaturePose& p) { p.rotation = engine::Quaternion::Euler(0.f, 41.f, 0.f); }),
       false},
      {"the same facing written negated", with([&](CreaturePose& p) {
         // A quaternion and its negation describe the same rotation, so comparing components
         // directly would report a turn that nobody sees.
         p.rotation = engine::Quaternion{-facing.x, -facing.y, -facing.z, -facing.w};
       }),
       true},
      {"a bite taken", with([](CreaturePose& p) { p.health -= 1; }), false},
      {"eaten", with([](CreaturePose& p) { p.eaten = true; }), false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LooksTheSame(Standing(), c.other), c.same) << c.what;
    EXPECT_EQ(LooksTheSame(c.other, Standing()), c.same) << c.what << ", the other way round";
  }
}

}  // namespace
}  // namespace game
