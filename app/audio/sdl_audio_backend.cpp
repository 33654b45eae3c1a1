#include "app/audio/sdl_audio_backend.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/platform/sdl_library.h"
#include "engine/audio/audio_mixer.h"
#include "engine/core/log.h"

namespace app {
namespace {

constexpr int kChannels = 2;
constexpr int kBytesPerFrame = kChannels * static_cast<int>(sizeof(float));

/// Runs `probe` with the process's standard error sent to /dev/null, and gives its result.
template <class Probe>
auto Quietly(Probe&& probe) {
  std::fflush(stderr);
  const int saved = ::dup(STDERR_FILENO);
  const int null = ::open("/dev/null", O_WRONLY);
  if (saved >= 0 && null >= 0) ::dup2(null, STDERR_FILENO);
  if (null >= 0) ::close(null);
  auto result = probe();
  std::fflush(stderr);
  if (saved >= 0) {
    ::dup2(saved, STDERR_FILENO);
    ::close(saved);
  }
  return result;
}

/// The default output device of the initialised driver, 0 when it has none.
SDL_AudioDeviceID OpenDevice(SDL_AudioSpec& got) {
  SDL_AudioSpec wanted{};
  wanted.freq = SdlAudioBackend::kSampleRate;
  wanted.format = AUDIO_F32SYS;
  wanted.channels = kChannels;
  wanted.samples = 1024;
  wanted.callback = nullptr;  // push mode: Submit queues
  return SDL_OpenAudioDevice(nullptr, 0, &wanted, &got, 0);
}

}  // namespace

std::unique_ptr<SdlAudioBackend> SdlAudioBackend::Open() {
  if (std::string whyNot; !sdl::LoadSdl(whyNot)) {
    engine::Log::Warning("SdlAudioBackend", "no sound: " + whyNot + "; the game plays silent");
    return nullptr;
  }
  bool owns = false;
  SDL_AudioDeviceID device = 0;
  SDL_AudioSpec got{};
  std::string why;
  if (SDL_WasInit(SDL_INIT_AUDIO) != 0) {
    device = Quietly([&] { return OpenDevice(got); });
    if (device == 0) why = SDL_GetError();
  } else {
    // A driver the user names is the only one tried; otherwise each real one in SDL's order
    // until one gives a device. Probing a missing sound server or card makes the audio
    // libraries print their own complaints, so they run with standard error muted.
    const char* named = std::getenv("SDL_AUDIODRIVER");
    std::vector<std::string> drivers;
    if (named && *named) {
      drivers.emplace_back(named);
    } else {
      for (int i = 0; i < SDL_GetNumAudioDrivers(); ++i) {
        const std::string driver = SDL_GetAudioDriver(i);
        // "disk" writes the sound to a file and "dummy" drops it: neither is a speaker.
        if (driver != "disk" && driver != "dummy") drivers.push_back(driver);
      }
    }
    for (const std::string& driver : drivers) {
      SDL_SetHint(SDL_HINT_AUDIODRIVER, driver.c_str());
      device = Quietly([&]() -> SDL_AudioDeviceID {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return 0;
        const SDL_AudioDeviceID opened = OpenDevice(got);
        if (opened == 0) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return opened;
      });
      if (device != 0) {
        owns = true;
        break;
      }
      why += (why.empty() ? "" : "; ") + driver + ": " + SDL_GetError();
    }
    SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    if (drivers.empty()) why = "SDL has no audio driver";
  }
  if (device == 0) {
    engine::Log::Warning("SdlAudioBackend", "no sound: no audio device could be opened (" + why +
                                                "); the game plays silent");
    return nullptr;
  }
  std::unique_ptr<SdlAudioBackend> backend(new SdlAudioBackend(device, got.freq, owns));
  // The lead of silence rides out a late frame before the device runs dry.
  const int lead = static_cast<int>(kLeadSeconds * got.freq);
  std::vector<float> silence(static_cast<size_t>(lead * kChannels), 0.f);
  backend->Queue(silence.data(), lead);
  SDL_PauseAudioDevice(device, 0);
  return backend;
}

SdlAudioBackend::SdlAudioBackend(uint32_t device, int sampleRate, bool ownsSubsystem)
    : device_(device), sampleRate_(sampleRate), ownsSubsystem_(ownsSubsystem) {}

SdlAudioBackend::~SdlAudioBackend() {
  if (device_ != 0) SDL_CloseAudioDevice(device_);
  if (ownsSubsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudioBackend::Queue(const float* samples, int frames) {
  if (frames <= 0) return;
  if (SDL_QueueAudio(device_, samples, static_cast<Uint32>(frames * kBytesPerFrame)) != 0) {
    engine::Log::Warning("SdlAudioBackend", std::string("queueing failed: ") + SDL_GetError());
    return;
  }
  framesQueued_ += frames;
}

void SdlAudioBackend::Submit(const engine::AudioMixer& mixer, double realSeconds) {
  if (!(realSeconds > 0.0)) return;
  owed_ += realSeconds * sampleRate_;
  int frames = static_cast<int>(std::floor(owed_));
  owed_ -= frames;
  const int lead = static_cast<int>(kLeadSeconds * sampleRate_);
  const int queued = static_cast<int>(SDL_GetQueuedAudioSize(device_) / kBytesPerFrame);
  // Keep the queue near the lead: a starved device gets silence to rebuild it (a click is
  // better than a stutter on every frame), an overfull one drops part of this frame's sound.
  if (queued < lead / 2) {
    std::vector<float> silence(static_cast<size_t>((lead - queued) * kChannels), 0.f);
    Queue(silence.data(), lead - queued);
  }
  if (queued > lead * 4) frames = std::max(0, frames - (queued - lead * 2));
  if (frames <= 0) return;
  block_.assign(static_cast<size_t>(frames * kChannels), 0.f);
  mixer.Mix(block_.data(), frames, sampleRate_);
  Queue(block_.data(), frames);
}

}  // namespace app
