/*
 * Tests the helper that plays a clip as a routine on either the real or the game clock, and the
 * lookup of animator parameters by name. The fixture supplies one object with a one-shot clip, a
 * looping clip and a behaviour to run the routines. Each test then advances one of the clocks and
 * watches the clip and its completion callback.
 */
#include "game/player/animation_extensions.h"

#include <gtest/gtest.h>

#include "engine/anim/animation.h"
#include "engine/anim/animator.h"
#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/time/time.h"
#include "game/player/animator_extensions.h"
#include "tests/support/harness.h"

namespace game_test {
namespace {

// Adds nothing of its own: it is there because a routine needs a behaviour to run on.
struct Driver : engine::Behaviour {};

class AnimationExtensionsTest : public ::testing::Test {
 protected:
  // The harness is declared before the object reference, so its scene is ready when the object is
  // created here.
  AnimationExtensionsTest() : object(harness.scene().CreateObject("Extra")) {
    clips = &object.AddComponent<engine::Animation>();
    clips->AddClip("Bow", 1.f, false);
    clips->AddClip("Breathe", 0.5f, true);
    driver = &object.AddComponent<Driver>();
    harness.Step();
  }
  testing_support::Harness harness;
  engine::GameObject& object;
  engine::Animation* clips = nullptr;
  Driver* driver = nullptr;
};

// Cutscenes play their extras while the game behind them is paused.
TEST_F(AnimationExtensionsTest, ARealTimeClipFinishesAndReportsWhileTheGameClockIsStopped) {
  // With game time stopped, only real time can move the clip along.
  engine::Time::SetTimeScale(0.f);
  int completions = 0;
  driver->StartRoutine(
      game::AnimationExtensions::Play(clips, "Bow", false, [&] { ++completions; }));
  harness.AdvanceReal(0.5);
  EXPECT_TRUE(clips->isPlaying());
  // Half a second into the one-second clip. The next 0.6 s brings the total to 1.1 s, just past
  // its end.
  EXPECT_NEAR(clips->sampledNormalizedTime(), 0.5f, 0.05f);
  EXPECT_EQ(completions, 0);
  harness.AdvanceReal(0.6);
  EXPECT_FALSE(clips->isPlaying());
  EXPECT_EQ(completions, 1);
  EXPECT_FLOAT_EQ(clips->GetState("Bow")->speed, 1.f) << "the clip's own speed comes back";
  // The time scale is shared state, so it is set back once the checks are done.
  engine::Time::SetTimeScale(1.f);
}

TEST_F(AnimationExtensionsTest, AGameClockClipJustStartsAndALoopKeepsGoing) {
  int completions = 0;
  driver->StartRoutine(game::AnimationExtensions::Play(clips, "Bow", true, [&] { ++completions; }));
  // Twice the length of the clip, so a completion report would have arrived by now if there were
  // one.
  harness.Advance(2.0);
  EXPECT_FALSE(clips->isPlaying());
  EXPECT_EQ(completions, 0) << "a game-clock clip does not report";

  driver->StartRoutine(
      game::AnimationExtensions::Play(clips, "Breathe", false, [&] { ++completions; }));
  // 1.3 s is more than two and a half rounds of the 0.5 s loop, so reaching the end of a round
  // does not count as completion.
  harness.AdvanceReal(1.3);
  EXPECT_TRUE(clips->isPlaying());
  EXPECT_EQ(completions, 0);
  clips->Stop();  // the loop ends only when stopped from elsewhere
  // The routine notices the stop on the next step and only then reports.
  harness.Step();
  EXPECT_EQ(completions, 1);
}

TEST(AnimatorExtensionsTest, ContainsParamIsExactAndFalseWithoutParameters) {
  testing_support::Harness harness;
  auto& bare = harness.scene().CreateObject("Bare").AddComponent<engine::Animator>();
  EXPECT_FALSE(game::AnimatorExtensions::ContainsParam(&bare, "Swim"));
  // A null animator is an accepted argument and simply has no parameters.
  EXPECT_FALSE(game::AnimatorExtensions::ContainsParam(nullptr, "Swim"));

  auto& rigged = harness.scene().CreateObject("Rigged").AddComponent<engine::Animator>();
  engine::AnimatorController controller;
  controller.states.push_back({"Idle", 1.f, true});
  controller.parameters.push_back(engine::AnimatorParameter::Trigger("Swim"));
  rigged.SetController(controller);
  EXPECT_TRUE(game::AnimatorExtensions::ContainsParam(&rigged, "Swim"));
  // Names are matched with their case, so "swim" does not find "Swim".
  EXPECT_FALSE(game::AnimatorExtensions::ContainsParam(&rigged, "swim"));
}

}  // namespace
}  // namespace game_test
