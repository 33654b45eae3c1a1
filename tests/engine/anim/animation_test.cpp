/*
 * Drives a component with two clips, one looping and one not, through a harness that steps game
 * time, and checks which clip is enabled, where it is sampled, and what happens at its end, at
 * time scale zero and on refused input.
 */
#include "engine/anim/animation.h"

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/time/time.h"
#include "tests/support/harness.h"

namespace engine_test {
namespace {

class AnimationTest : public ::testing::Test {
 protected:
  // The harness is declared before clips, so its scene exists when this initialiser creates the
  // object in it.
  AnimationTest() : clips(harness.scene().CreateObject("Prop").AddComponent<engine::Animation>()) {
    clips.AddClip("Spin", 1.f, true);
    clips.AddClip("Drop", 0.5f, false);
  }
  testing_support::Harness harness;
  engine::Animation& clips;
};

TEST_F(AnimationTest, AClipPlaysOnTheGameClockAndLoopsOrStopsAtItsEnd) {
  ASSERT_TRUE(clips.Play("Spin"));
  harness.Advance(1.25);
  ASSERT_TRUE(clips.isPlaying());
  EXPECT_EQ(clips.playing()->name, "Spin");
  EXPECT_NEAR(clips.sampledNormalizedTime(), 0.25f, 0.02f);  // a quarter into its second pass

  ASSERT_TRUE(clips.Play("Drop"));  // one clip at a time
  EXPECT_FALSE(clips.GetState("Spin")->enabled);
  // 0.75 s outlasts the 0.5 s clip, which does not loop, so the position is held at 1.
  harness.Advance(0.75);
  EXPECT_FALSE(clips.isPlaying());
  EXPECT_EQ(clips.sampledClip(), "Drop");
  EXPECT_FLOAT_EQ(clips.sampledNormalizedTime(), 1.f);  // it rests on its last pose
}

TEST_F(AnimationTest, NothingMovesAtTimeScaleZeroAndUnknownClipsAreRefused) {
  ASSERT_TRUE(clips.Play("Spin"));
  engine::Time::SetTimeScale(0.f);
  harness.Step(30);
  EXPECT_FLOAT_EQ(clips.GetState("Spin")->time, 0.f);
  engine::Time::SetTimeScale(1.f);

  EXPECT_FALSE(clips.Play("spin"));  // names are exact
  EXPECT_TRUE(clips.GetState("Spin")->enabled) << "a refused Play stops nothing";
  // A clip of zero length is not added, so looking it up gives null.
  clips.AddClip("Broken", 0.f, false);
  EXPECT_EQ(clips.GetState("Broken"), nullptr);
}

}  // namespace
}  // namespace engine_test
