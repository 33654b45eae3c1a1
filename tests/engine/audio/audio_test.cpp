/*
 * Tests audio sources and the mixer that turns them into samples. The fixture places a listener
 * and one source holding a half-second clip in a harness; tests step real time to see where
 * playback has got to, ask the mixer for a source's left and right gains, or have it mix a small
 * buffer and compare samples. The listener's pause and volume are static, so they are shared
 * rather than set per source.
 */
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "engine/audio/audio_backend.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/math/quaternion.h"
#include "engine/time/time.h"
#include "tests/support/harness.h"
#include "tests/support/log_capture.h"

namespace {

using engine::AudioClip;
using engine::AudioListener;
using engine::AudioMixer;
using engine::AudioSource;
using engine::GameObject;
using engine::Vector3;

// Builds a clip of constant 0.25 samples, seconds times rate of them: 0.5 s at 8000 gives 4000. As
// the level never changes, a mixed sample does not depend on where playback stands within the
// clip.
std::shared_ptr<const AudioClip> Tone(const char* name, float seconds, int rate = 8000) {
  return AudioClip::Create(name, std::vector<float>(static_cast<size_t>(seconds * rate), 0.25f),
                           rate);
}

class AudioTest : public ::testing::Test {
 protected:
  AudioTest()
      : ears(GameObject::Create("Ears").AddComponent<AudioListener>()),
        source(GameObject::Create("Lion").AddComponent<AudioSource>()),
        roar(Tone("Roar", 0.5f)) {
    source.clip = roar;
  }
  AudioMixer& mixer() { return h.runtime().System<AudioMixer>(); }

  testing_support::Harness h;
  AudioListener& ears;
  AudioSource& source;
  std::shared_ptr<const AudioClip> roar;
};

// [SECTION] Playback on real time

TEST_F(AudioTest, ClipEndsAfterItsLengthOfRealTimeWhateverTheTimeScale) {
  // Each round plays 0.4 + 0.11 = 0.51 s of a 0.5 s clip, so it ends by itself and the next Play
  // starts afresh.
  for (float scale : {1.f, 0.f, 4.f}) {
    SCOPED_TRACE(scale);
    engine::Time::SetTimeScale(scale);
    source.Play();
    h.AdvanceReal(0.4);
    EXPECT_TRUE(source.isPlaying());
    EXPECT_NEAR(source.time(), 0.4f, 1e-4f);
    h.AdvanceReal(0.11);
    EXPECT_FALSE(source.isPlaying());
    EXPECT_FLOAT_EQ(source.time(), 0.f);
  }
}

TEST_F(AudioTest, LoopingClipWrapsAndStopsLoopingWhenTold) {
  source.loop = true;
  source.Play();
  // Two whole passes of 0.5 s and 0.3 s of a third. Clearing loop does not cut that pass short: it
  // runs from 0.3 to past 0.5 and then stops.
  h.AdvanceReal(1.3);
  EXPECT_TRUE(source.isPlaying());
  EXPECT_NEAR(source.time(), 0.3f, 1e-3f);
  source.loop = false;
  h.AdvanceReal(0.21);
  EXPECT_FALSE(source.isPlaying());
}

TEST_F(AudioTest, PitchScalesHowFastTheClipRuns) {
  source.pitch = 2.f;
  source.Play();
  // Clip time is real time times pitch: 0.2 s gives 0.4, and 0.26 s gives 0.52, past the end.
  h.AdvanceReal(0.2);
  EXPECT_NEAR(source.time(), 0.4f, 1e-4f);
  h.AdvanceReal(0.06);
  EXPECT_FALSE(source.isPlaying());
}

TEST_F(AudioTest, PauseHoldsAndPlayRestarts) {
  source.Play();
  h.AdvanceReal(0.2);
  source.Pause();
  EXPECT_FALSE(source.isPlaying());
  h.AdvanceReal(1.0);
  EXPECT_NEAR(source.time(), 0.2f, 1e-4f);
  source.UnPause();
  EXPECT_TRUE(source.isPlaying());
  h.AdvanceReal(0.1);
  EXPECT_NEAR(source.time(), 0.3f, 1e-4f);
  // Play after Pause starts from 0, where UnPause went on from 0.2.
  source.Pause();
  source.Play();
  EXPECT_TRUE(source.isPlaying());
  EXPECT_FLOAT_EQ(source.time(), 0.f);
}

TEST_F(AudioTest, ListenerPauseHoldsAllButSourcesThatIgnoreIt) {
  auto& menuClick = GameObject::Create("Menu").AddComponent<AudioSource>();
  menuClick.ignoreListenerPause = true;
  menuClick.clip = roar;
  menuClick.Play();
  source.Play();
  // Time under the pause is lost rather than made up: after 0.3 s paused and 0.1 s running the
  // source stands at 0.1.
  AudioListener::pause = true;
  h.AdvanceReal(0.3);
  EXPECT_FLOAT_EQ(source.time(), 0.f);
  EXPECT_NEAR(menuClick.time(), 0.3f, 1e-4f);
  AudioListener::pause = false;
  h.AdvanceReal(0.1);
  EXPECT_NEAR(source.time(), 0.1f, 1e-4f);
}

TEST_F(AudioTest, StopEndsTheClipAndEveryOneShot) {
  source.Play();
  // The one-shot lasts 2 s, so it would still sound 0.1 s later if Stop ended the clip alone.
  source.PlayOneShot(Tone("Snarl", 2.f));
  source.Stop();
  EXPECT_FALSE(source.isPlaying());
  h.AdvanceReal(0.1);
  EXPECT_FALSE(source.isPlaying());
}

TEST_F(AudioTest, OneShotPlaysOverTheClipAndEndsAfterItsOwnLength) {
  source.PlayOneShot(Tone("Chuff", 0.2f), 0.5f);
  EXPECT_TRUE(source.isPlaying()) << "a one-shot alone counts as playing";
  h.AdvanceReal(0.25);
  EXPECT_FALSE(source.isPlaying());

  source.Play();
  h.AdvanceReal(0.1);
  source.PlayOneShot(Tone("Chuff", 0.2f));
  EXPECT_NEAR(source.time(), 0.1f, 1e-4f) << "a one-shot does not restart the clip";
  // 0.55 s after Play both have run out: the clip at 0.5, the one-shot at 0.3.
  h.AdvanceReal(0.45);
  EXPECT_FALSE(source.isPlaying());
}

TEST_F(AudioTest, DisabledSourceStopsAndPlayOnAwakeStartsItAgain) {
  source.Play();
  h.AdvanceReal(0.2);
  source.SetEnabled(false);
  EXPECT_FALSE(source.isPlaying());
  {
    engine::test::LogCapture log;
    source.Play();
    EXPECT_FALSE(source.isPlaying());
    EXPECT_EQ(log.lines().size(), 1u) << "refused with a reason";
  }
  source.SetEnabled(true);  // playOnAwake is on by default
  EXPECT_TRUE(source.isPlaying());
  EXPECT_FLOAT_EQ(source.time(), 0.f);

  source.playOnAwake = false;
  source.gameObject().SetActive(false);
  source.gameObject().SetActive(true);
  EXPECT_FALSE(source.isPlaying());
}

TEST_F(AudioTest, BadInputIsRefusedWithALogLine) {
  // Five refusals, one line each: a clip with rate 0, Play without a clip, a null one-shot, a null
  // mix buffer and a mix rate of 0.
  engine::test::LogCapture log;
  EXPECT_EQ(AudioClip::Create("Broken", {0.1f}, 0), nullptr);
  source.clip = nullptr;
  source.Play();
  source.PlayOneShot(nullptr);
  std::array<float, 4> out{};
  mixer().Mix(nullptr, 2, 8000);
  mixer().Mix(out.data(), 2, 0);
  EXPECT_FALSE(source.isPlaying());
  EXPECT_EQ(log.lines().size(), 5u) << log.Problems();
}

TEST_F(AudioTest, ClipRegistryFindsByExactName) {
  engine::AudioClips::Register(roar);
  EXPECT_EQ(engine::AudioClips::Find("Roar"), roar);
  EXPECT_EQ(engine::AudioClips::Find("roar"), nullptr);
  engine::AudioClips::Clear();
  EXPECT_EQ(engine::AudioClips::Find("Roar"), nullptr);
}

// [SECTION] Gains: roll-off, 2D, panning, listeners

struct RolloffCase {
  // The gain is the expected (max - distance) / (max - min), held to 1 nearer than min and 0
  // beyond max; 3.25 between 1 and 10 gives 6.75 / 9 = 0.75.
  float distance, minDistance, maxDistance, gain;
};

// AudioTest already derives from Test, so WithParamInterface adds just the parameter;
// TestWithParam would bring in Test a second time.
class AudioRolloffTest : public AudioTest, public ::testing::WithParamInterface<RolloffCase> {};

TEST_P(AudioRolloffTest, FullySpatialSourceFollowsTheLinearCurve) {
  const RolloffCase& c = GetParam();
  EXPECT_FLOAT_EQ(AudioSource::LinearRolloff(c.distance, c.minDistance, c.maxDistance), c.gain);

  // The same through the mixer: straight ahead of the listener, so both channels equal.
  source.spatialBlend = 1.f;
  source.minDistance = c.minDistance;
  source.maxDistance = c.maxDistance;
  ears.transform().SetPosition({10.f, 2.f, -3.f});
  source.transform().SetPosition({10.f, 2.f, -3.f + c.distance});
  const AudioMixer::Gains g = mixer().GainsFor(source);
  EXPECT_NEAR(g.left, c.gain, 1e-5f);
  EXPECT_NEAR(g.right, c.gain, 1e-5f);
}

// The last two rows have min equal to max, where the formula would divide by zero: the gain is 1
// at that distance and 0 past it.
INSTANTIATE_TEST_SUITE_P(
    Distances, AudioRolloffTest,
    ::testing::Values(RolloffCase{0.f, 1.f, 10.f, 1.f}, RolloffCase{1.f, 1.f, 10.f, 1.f},
                      RolloffCase{3.25f, 1.f, 10.f, 0.75f}, RolloffCase{5.5f, 1.f, 10.f, 0.5f},
                      RolloffCase{10.f, 1.f, 10.f, 0.f}, RolloffCase{40.f, 1.f, 10.f, 0.f},
                      RolloffCase{3.f, 2.f, 4.f, 0.5f}, RolloffCase{2.f, 2.f, 2.f, 1.f},
                      RolloffCase{2.5f, 2.f, 2.f, 0.f}));

TEST_F(AudioTest, TwoDimensionalSourceIgnoresDistanceAndDirection) {
  source.transform().SetPosition({1000.f, 0.f, 0.f});
  // 1000 away with a limit of 10 would silence a spatial source; here just the two volumes count,
  // 0.5 x 0.5 = 0.25.
  source.maxDistance = 10.f;
  source.volume = 0.5f;
  AudioListener::volume = 0.5f;
  const AudioMixer::Gains g = mixer().GainsFor(source);
  EXPECT_FLOAT_EQ(g.left, 0.25f);
  EXPECT_FLOAT_EQ(g.right, 0.25f);

  source.mute = true;
  EXPECT_FLOAT_EQ(mixer().GainsFor(source).left, 0.f);
}

TEST_F(AudioTest, SpatialSourcePansByTheListenersRightVector) {
  source.spatialBlend = 1.f;
  source.transform().SetPosition({0.5f, 0.f, 0.f});  // within minDistance, to the right
  AudioMixer::Gains g = mixer().GainsFor(source);
  EXPECT_NEAR(g.left, 0.f, 1e-6f);
  EXPECT_NEAR(g.right, 1.f, 1e-6f);

  ears.transform().SetRotation(engine::Quaternion::Euler({0.f, 180.f, 0.f}));  // turned round
  g = mixer().GainsFor(source);
  EXPECT_NEAR(g.left, 1.f, 1e-5f);
  EXPECT_NEAR(g.right, 0.f, 1e-5f);

  // The listener faces backwards now, so -x is its right. Roll-off at 5.5 is 4.5 / 9 = 0.5,
  // blended half-way to 0.75; the left pan of 0 is blended to 0.5 and the right stays 1.
  source.spatialBlend = 0.5f;  // half of the pan, half of the roll-off
  source.transform().SetPosition({-5.5f, 0.f, 0.f});
  source.maxDistance = 10.f;
  g = mixer().GainsFor(source);
  EXPECT_NEAR(g.left, 0.75f * 0.5f, 1e-5f);
  EXPECT_NEAR(g.right, 0.75f, 1e-5f);
}

TEST_F(AudioTest, OnlyTheMostRecentlyEnabledListenerHears) {
  source.spatialBlend = 1.f;
  source.maxDistance = 10.f;
  source.transform().SetPosition({0.f, 0.f, 1.f});
  auto& farEars = GameObject::Create("FarEars").AddComponent<AudioListener>();
  farEars.transform().SetPosition({0.f, 0.f, 100.f});
  // The new listener was enabled last and is 99 away from the source, past maxDistance, so the
  // gain of 0 shows that distance is measured from it.
  EXPECT_EQ(mixer().activeListener(), &farEars);
  EXPECT_FLOAT_EQ(mixer().GainsFor(source).left, 0.f);

  farEars.SetEnabled(false);
  EXPECT_EQ(mixer().activeListener(), &ears);
  EXPECT_FLOAT_EQ(mixer().GainsFor(source).left, 1.f);

  ears.gameObject().SetActive(false);
  farEars.SetEnabled(true);
  ears.gameObject().SetActive(true);
  EXPECT_EQ(mixer().activeListener(), &ears) << "re-enabled last, so it hears";

  // With the current listener gone, the one enabled before it takes over.
  h.scene().DestroyImmediate(ears.gameObject());
  EXPECT_EQ(mixer().activeListener(), &farEars);
}

// [SECTION] Mixing

TEST_F(AudioTest, MixSumsPlayingSourcesWithTheirGains) {
  // Clips and output share this rate, so one output frame is one clip sample and the sums can be
  // done by hand.
  constexpr int kRate = 8;
  source.clip = AudioClip::Create("Ramp", {0.1f, 0.2f, 0.3f, 0.4f}, kRate);
  source.Play();
  auto& quiet = GameObject::Create("Quiet").AddComponent<AudioSource>();
  quiet.clip = AudioClip::Create("Hum", {0.5f, 0.5f}, kRate);
  quiet.volume = 0.5f;
  quiet.Play();
  auto& right = GameObject::Create("Right").AddComponent<AudioSource>();
  right.clip = AudioClip::Create("Tap", {0.2f, 0.2f, 0.2f}, kRate);
  right.spatialBlend = 1.f;
  right.transform().SetPosition({0.5f, 0.f, 0.f});
  right.Play();
  auto& silent = GameObject::Create("Silent").AddComponent<AudioSource>();
  silent.clip = quiet.clip;
  silent.Play();
  silent.Pause();

  std::array<float, 12> out;
  out.fill(9.f);  // Mix must overwrite, not add to, what was there
  mixer().Mix(out.data(), 6, kRate);
  // Interleaved left and right. Frame 0 is 0.1 + 0.5 x 0.5 = 0.35 on the left, and Tap adds 0.2 on
  // the right alone: 0.55. Hum ends after two samples, Tap after three, Ramp after four; the
  // paused source adds nothing.
  const std::array<float, 12> expected{0.35f, 0.55f, 0.45f, 0.65f, 0.3f, 0.5f,
                                       0.4f,  0.4f,  0.f,   0.f,   0.f,  0.f};
  for (size_t i = 0; i < out.size(); ++i) EXPECT_NEAR(out[i], expected[i], 1e-6f) << i;

  // Mixing does not move the clips on; the frame step does, and the next mix starts there.
  std::array<float, 12> again{};
  mixer().Mix(again.data(), 6, kRate);
  EXPECT_EQ(again, out);
  source.SetTime(0.25f);  // two samples in
  mixer().Mix(again.data(), 6, kRate);
  EXPECT_NEAR(again[0], 0.3f + 0.25f, 1e-6f);
  EXPECT_NEAR(again[2], 0.4f + 0.25f, 1e-6f);
  // Ramp and Hum are both over by frame 2; Tap is still sounding, but on the right.
  EXPECT_NEAR(again[4], 0.f, 1e-6f);
}

TEST_F(AudioTest, MixResamplesLoopsAndClipsTheSum) {
  source.clip = AudioClip::Create("Saw", {0.f, 0.5f}, 4);
  source.loop = true;
  source.Play();
  std::array<float, 10> out{};
  mixer().Mix(out.data(), 5, 8);  // twice the clip's rate: halfway samples interpolate
  // Output frame i reads clip position i / 2. Position 1.5 lies between the last sample and the
  // first, as the clip loops: (0.5 + 0) / 2 = 0.25.
  const std::array<float, 5> left{0.f, 0.25f, 0.5f, 0.25f, 0.f};
  for (size_t i = 0; i < left.size(); ++i) EXPECT_NEAR(out[2 * i], left[i], 1e-6f) << i;

  auto& loud = GameObject::Create("Loud").AddComponent<AudioSource>();
  loud.clip = AudioClip::Create("Blast", {0.9f, -0.9f}, 8);
  loud.Play();
  auto& louder = GameObject::Create("Louder").AddComponent<AudioSource>();
  louder.clip = loud.clip;
  louder.Play();
  // Silences the saw so that the two blasts alone are summed: 1.8 and -1.8, limited to 1 and -1.
  source.Stop();
  mixer().Mix(out.data(), 2, 8);
  EXPECT_FLOAT_EQ(out[0], 1.f);
  EXPECT_FLOAT_EQ(out[3], -1.f);
}

TEST_F(AudioTest, NoListenerMeansSilence) {
  source.Play();
  h.scene().DestroyImmediate(ears.gameObject());
  std::array<float, 4> out{};
  mixer().Mix(out.data(), 2, 8000);
  EXPECT_EQ(out, (std::array<float, 4>{}));
}

/// Records what the mixer hands over each frame, as a device backend would see it.
class CapturingBackend final : public engine::AudioBackend {
 public:
  // Mixes a single stereo frame and keeps its left sample, one per call. Real seconds are summed
  // to compare with the frames stepped.
  void Submit(const AudioMixer& mixer, double realSeconds) override {
    std::array<float, 2> frame{};
    mixer.Mix(frame.data(), 1, 8000);
    firstSamples.push_back(frame[0]);
    seconds += realSeconds;
  }
  const char* name() const override { return "capture"; }
  std::vector<float> firstSamples;
  double seconds = 0.0;
};

TEST_F(AudioTest, BackendGetsEachFramesSoundBeforePositionsMove) {
  auto backend = std::make_unique<CapturingBackend>();
  // Taken before the move, since backend is empty afterwards. The mixer then holds the object, so
  // capture must not be used once SetBackend replaces it below.
  CapturingBackend& capture = *backend;
  mixer().SetBackend(std::move(backend));
  EXPECT_STREQ(mixer().backend().name(), "capture");
  source.Play();
  engine::Time::SetTimeScale(0.f);
  h.Step(3);
  EXPECT_NEAR(capture.seconds, 3.0 / 60.0, 1e-9) << "real time, not game time";
  EXPECT_EQ(capture.firstSamples, (std::vector<float>{0.25f, 0.25f, 0.25f}));
  // Passing null selects a backend named null, so backend() still has something to return.
  mixer().SetBackend(nullptr);
  EXPECT_STREQ(mixer().backend().name(), "null");
}

}  // namespace
