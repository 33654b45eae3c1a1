#include "app/audio/sdl_audio_backend.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "tests/support/harness.h"
#include "tests/support/log_capture.h"

// Probing ALSA on a machine without a sound card leaves its error-output object allocated
// inside libasound for the rest of the process; that is the library's, not ours.
extern "C" const char* __lsan_default_suppressions() { return "leak:libasound.so\n"; }

namespace {

// SDL's dummy driver: a real device queue that drains at the device rate into nothing.
class SdlAudioBackendTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    auto opened = app::SdlAudioBackend::Open();
    ASSERT_NE(opened, nullptr);
    device = opened.get();
    h.runtime().System<engine::AudioMixer>().SetBackend(std::move(opened));
  }

  testing_support::Harness h;
  app::SdlAudioBackend* device = nullptr;  // owned by the mixer
};

TEST_F(SdlAudioBackendTest, OpensWithALeadOfSilenceQueued) {
  const int lead = static_cast<int>(app::SdlAudioBackend::kLeadSeconds * device->sampleRate());
  EXPECT_EQ(device->framesQueued(), lead);
  EXPECT_TRUE(device->lastBlock().empty());
  EXPECT_STREQ(h.runtime().System<engine::AudioMixer>().backend().name(), "sdl");
}

TEST_F(SdlAudioBackendTest, QueuesEachFrameOfAKnownClipAtItsVolume) {
  engine::GameObject::Create("Ears").AddComponent<engine::AudioListener>();
  auto& source = engine::GameObject::Create("Drum").AddComponent<engine::AudioSource>();
  const int rate = device->sampleRate();
  // A constant 0.8 for a second, played 2D at volume 0.5: every sample of the block is 0.4 on
  // both channels.
  source.clip =
      engine::AudioClip::Create("Hum", std::vector<float>(static_cast<size_t>(rate), 0.8f), rate);
  source.volume = 0.5f;
  source.spatialBlend = 0.f;
  source.Play();
  const int64_t before = device->framesQueued();
  h.Step(1, 0.02);  // 20 ms of real time: 960 frames at 48 kHz

  const std::vector<float>& block = device->lastBlock();
  const size_t frames = static_cast<size_t>(0.02 * rate + 0.5);
  ASSERT_EQ(block.size(), frames * 2);
  const engine::AudioMixer::Gains gains = h.runtime().System<engine::AudioMixer>().GainsFor(source);
  for (size_t i = 0; i < block.size(); i += 2) {
    ASSERT_NEAR(block[i], 0.8f * gains.left, 1e-5f) << "frame " << i / 2;
    ASSERT_NEAR(block[i + 1], 0.8f * gains.right, 1e-5f) << "frame " << i / 2;
  }
  EXPECT_NEAR(block[0], 0.4f, 1e-5f);
  // What was mixed went to the device (plus silence if the drain got ahead of the lead).
  EXPECT_GE(device->framesQueued() - before, static_cast<int64_t>(frames));
}

TEST_F(SdlAudioBackendTest, FractionsOfAFrameCarryOverSoNoSoundIsLostOrInvented) {
  // 1/60 s at 48 kHz is exactly 800 frames; at 44.1 kHz it is 735. Either way a second of 60
  // frames queues one second of sound (the drain's top-ups are silence beyond it).
  int64_t mixed = 0;
  for (int i = 0; i < 60; ++i) {
    h.Step(1, 1.0 / 60.0);
    mixed += static_cast<int64_t>(device->lastBlock().size() / 2);
  }
  EXPECT_NEAR(static_cast<double>(mixed), device->sampleRate(), 1.0);
}

TEST_F(SdlAudioBackendTest, ZeroOrNegativeFrameTimesQueueNothing) {
  const int64_t before = device->framesQueued();
  device->Submit(h.runtime().System<engine::AudioMixer>(), 0.0);
  device->Submit(h.runtime().System<engine::AudioMixer>(), -1.0);
  EXPECT_EQ(device->framesQueued(), before);
}

/// Standard error as written between construction and Take(), by any library of the process.
class StderrCapture {
 public:
  StderrCapture() : file_(std::tmpfile()) {
    std::fflush(stderr);
    saved_ = ::dup(STDERR_FILENO);
    ::dup2(::fileno(file_), STDERR_FILENO);
  }
  ~StderrCapture() {
    Restore();
    std::fclose(file_);
  }
  std::string Take() {
    Restore();
    std::string text;
    std::rewind(file_);
    for (int c = std::fgetc(file_); c != EOF; c = std::fgetc(file_)) text.push_back(char(c));
    return text;
  }

 private:
  void Restore() {
    if (saved_ < 0) return;
    std::fflush(stderr);
    ::dup2(saved_, STDERR_FILENO);
    ::close(saved_);
    saved_ = -1;
  }
  std::FILE* file_;
  int saved_ = -1;
};

TEST(SdlAudioBackendOpenTest, PicksADriverQuietlyAndSaysOneLineOnlyWhenThereIsNoSound) {
  struct Case {
    const char* driver;  // SDL_AUDIODRIVER, or null for the machine's own choice
    bool mustOpen;
  };
  // "dummy" always opens; a driver SDL does not know never does; the machine's own choice
  // depends on its sound hardware, and either way nothing reaches standard error.
  const Case cases[] = {{nullptr, false}, {"dummy", true}, {"no_such_driver", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.driver ? c.driver : "(unset)");
    if (c.driver) {
      ::setenv("SDL_AUDIODRIVER", c.driver, 1);
    } else {
      ::unsetenv("SDL_AUDIODRIVER");
    }
    testing_support::Harness h;
    engine::test::LogCapture log;
    StderrCapture err;
    std::unique_ptr<app::SdlAudioBackend> backend = app::SdlAudioBackend::Open();
    const std::string printed = err.Take();
    EXPECT_EQ(printed, "");
    if (c.mustOpen) {
      EXPECT_NE(backend, nullptr);
    }
    if (backend) {
      EXPECT_TRUE(log.lines().empty()) << log.Problems();
    } else {
      ASSERT_EQ(log.lines().size(), 1u);
      EXPECT_EQ(log.lines()[0].level, engine::LogLevel::kWarning);
      EXPECT_NE(log.lines()[0].text.find("no sound"), std::string::npos) << log.lines()[0].text;
      EXPECT_EQ(log.lines()[0].text.find('\n'), std::string::npos);
      if (c.driver) {
        EXPECT_NE(log.lines()[0].text.find(c.driver), std::string::npos) << log.lines()[0].text;
      }
    }
  }
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
}

}  // namespace
