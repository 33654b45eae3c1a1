#include "app/audio/sdl_audio_backend.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/audio/audio_mixer.h"
#include "engine/core/log.h"

namespace app {
namespace {

constexpr int kChannels = 2;
constexpr int kBytesPerFrame = kChannels * static_cast<int>(sizeof(float));

}  // namespace

std::unique_ptr<SdlAudioBackend> SdlAudioBackend::Open() {
  bool owns = false;
  if (SDL_WasInit(SDL_INIT_AUDIO) == 0) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      engine::Log::Warning("SdlAudioBackend",
                           std::string("no audio (") + SDL_GetError() + "); the game is silent");
      return nullptr;
    }
    owns = true;
  }
  SDL_AudioSpec wanted{};
  wanted.freq = kSampleRate;
  wanted.format = AUDIO_F32SYS;
  wanted.channels = kChannels;
  wanted.samples = 1024;
  wanted.callback = nullptr;  // push mode: Submit queues
  SDL_AudioSpec got{};
  const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &got, 0);
  if (device == 0) {
    engine::Log::Warning("SdlAudioBackend", std::string("no audio device (") + SDL_GetError() +
                                                "); the game is silent");
    if (owns) SDL_QuitSubSystem(SDL_INIT_AUDIO);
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
