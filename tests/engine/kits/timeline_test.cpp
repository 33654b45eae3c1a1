/*
 * Plays one short cut scene built from camera, activation, animator, text, sound and signal
 * tracks, and checks what they do when time runs, is skipped, jumps or stands still. The fixture
 * builds the scene and steps once; a test then calls Play() and moves time through the harness,
 * SetRunningTime() or Skip(). Signal names gather in one list and end reports in another, so a
 * test can check how often they came and in what order.
 */
#include "engine/kits/timeline.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/render/camera.h"
#include "engine/time/time.h"
#include "engine/ui/text.h"
#include "tests/support/harness.h"

namespace engine_test {
namespace {

using engine::Timeline;
using engine::TimelineState;
using engine::Vector3;

/// A four-second scene: the camera flies from (0,0,0) to (0,0,40) with its view narrowing, a
/// character runs in at 1 s, a caption shows from 1 to 3 s, a roar at 2 s, "HandOver" at 3.5 s.
class TimelineTest : public ::testing::Test {
 protected:
  TimelineTest() {
    engine::Scene& scene = harness.scene();
    engine::GameObject& director = scene.CreateObject("Director");
    timeline = &director.AddComponent<Timeline>();
    timeline->duration = 4.f;
    timeline->cutSceneIndex = 2;
    camera = &scene.CreateObject("Camera").AddComponent<engine::Camera>();
    // Two position keys, at 0 and 4 s, followed by the field of view at the start and at the end.
    timeline->cameraTracks.push_back(
        {camera, {{0.f, {0.f, 0.f, 0.f}}, {4.f, {0.f, 0.f, 40.f}}}, {60.f, 40.f}});
    character = &scene.CreateObject("Character");
    // Starts hidden, so that only the activation track, with its span from 1 to 4 s, can make it
    // show.
    character->SetActive(false);
    timeline->activationTracks.push_back({character, {{1.f, 4.f}}});
    engine::AnimatorController rig;
    rig.states = {{"Idle", 1.f, true}, {"Run", 0.5f, true}};
    animator = &character->AddComponent<engine::Animator>();
    animator->SetController(rig);
    timeline->animatorTracks.push_back({animator, {{1.f, "Run", ""}}});
    caption = &scene.CreateObject("Caption").AddComponent<engine::Text>();
    timeline->textTracks.push_back({caption, {{1.f, 3.f, "The cat wakes"}}});
    voice = &scene.CreateObject("Voice").AddComponent<engine::AudioSource>();
    // 4410 samples at 44100 Hz last 0.1 s, so the clip is heard only from 2.0 to 2.1 s; a test
    // that wants to catch it playing must stop inside that window.
    timeline->soundTracks.push_back(
        {voice, {{2.f, engine::AudioClip::Create("Roar", std::vector<float>(4410, 0.1f), 44100)}}});
    timeline->signals.push_back({3.5f, "HandOver"});
    timeline->onSignal.Add([this](const std::string& name) { signals.push_back(name); });
    timeline->onStopped.Add([this] { events.push_back("stopped"); });
    timeline->OnCutSceneComplete.Add([this](int index, Timeline& which) {
      events.push_back("complete " + std::to_string(index));
      EXPECT_EQ(&which, timeline);
    });
    harness.Step();
  }

  // The scene in this harness holds the objects that the pointers below refer to; the fixture owns
  // none of them.
  testing_support::Harness harness;
  Timeline* timeline = nullptr;
  engine::Camera* camera = nullptr;
  engine::GameObject* character = nullptr;
  engine::Animator* animator = nullptr;
  engine::Text* caption = nullptr;
  engine::AudioSource* voice = nullptr;
  std::vector<std::string> signals;
  std::vector<std::string> events;
};

TEST_F(TimelineTest, PlayingMovesEveryTrackAndReportsTheEndOnce) {
  timeline->Play();
  harness.Advance(2.05);  // the roar (0.1 s) started at 2 s
  EXPECT_EQ(timeline->State(), TimelineState::kPlaying);
  EXPECT_NEAR(timeline->RunningTime(), 2.05f, 0.02f);
  // Both values are linear in time: 40 * 2.05 / 4 = 20.5 for z, and 60 - 20 * 2.05 / 4 = 49.75 for
  // the view.
  EXPECT_NEAR(camera->transform().position().z, 20.5f, 0.3f);
  EXPECT_NEAR(camera->fieldOfView(), 49.75f, 0.2f);
  EXPECT_TRUE(character->activeSelf());
  EXPECT_EQ(animator->GetCurrentStateInfo().name, "Run");
  EXPECT_EQ(caption->text, "The cat wakes");
  EXPECT_TRUE(voice->isPlaying()) << "the roar at 2 s";
  EXPECT_TRUE(events.empty());

  // Now at 3.2 s, past the caption's end at 3 s, which must leave the text empty.
  harness.Advance(1.15);
  EXPECT_EQ(caption->text, "");
  // 4.2 s have been played in all, yet the running time must stop at the duration and the camera
  // on its last key.
  harness.Advance(1.0);
  EXPECT_EQ(timeline->State(), TimelineState::kStopped);
  EXPECT_FLOAT_EQ(timeline->RunningTime(), 4.f);
  EXPECT_FLOAT_EQ(camera->transform().position().z, 40.f);
  EXPECT_EQ(signals, std::vector<std::string>{"HandOver"});
  EXPECT_EQ(events, (std::vector<std::string>{"stopped", "complete 2"}));
}

TEST_F(TimelineTest, SkippingLandsOnTheEndWithItsSignalsButNotItsSounds) {
  timeline->Play();
  harness.Advance(0.5);
  // The skip from 0.5 s passes the animator key at 1 s, the sound at 2 s and the signal at 3.5 s.
  // State and signals must catch up, while the sound is left out.
  timeline->Skip();
  EXPECT_EQ(timeline->State(), TimelineState::kStopped);
  EXPECT_FLOAT_EQ(camera->transform().position().z, 40.f);
  EXPECT_EQ(animator->GetCurrentStateInfo().name, "Run");
  EXPECT_FALSE(voice->isPlaying());
  EXPECT_EQ(signals, std::vector<std::string>{"HandOver"});
  EXPECT_EQ(events, (std::vector<std::string>{"stopped", "complete 2"}));
  harness.Advance(1.0);
  EXPECT_EQ(events.size(), 2u) << "reported once";

  timeline->skippable = false;
  timeline->Play();
  timeline->Skip();
  EXPECT_EQ(timeline->State(), TimelineState::kPlaying) << "an unskippable scene plays on";
}

TEST_F(TimelineTest, JumpsPauseAndTheClockHoldOrMoveItAsTold) {
  timeline->Play();
  timeline->SetRunningTime(3.6f);  // past the roar and the signal: neither fires
  EXPECT_NEAR(camera->transform().position().z, 36.f, 0.01f);
  EXPECT_FALSE(voice->isPlaying());
  EXPECT_TRUE(signals.empty());
  // A jump may also go backwards; the pause then has to hold this exact time while the harness
  // runs on for a second.
  timeline->SetRunningTime(1.f);
  timeline->Pause();
  harness.Advance(1.0);
  EXPECT_FLOAT_EQ(timeline->RunningTime(), 1.f);

  timeline->Play();  // a paused scene goes on from where it is
  engine::Time::SetTimeScale(0.f);
  harness.Step(30);
  EXPECT_FLOAT_EQ(timeline->RunningTime(), 1.f) << "the game clock is stopped";
  timeline->useUnscaledTime = true;
  harness.Step(30);
  // Thirty steps add about half a second to the 1 s already reached.
  EXPECT_NEAR(timeline->RunningTime(), 1.5f, 0.02f) << "real time runs on";
  // The time scale is set through a static call, so it is put back to keep a stopped clock from
  // reaching later tests.
  engine::Time::SetTimeScale(1.f);
}

}  // namespace
}  // namespace engine_test
