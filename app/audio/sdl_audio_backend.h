#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/audio/audio_backend.h"

namespace app {

/// Plays the mixer through an SDL audio device (stereo float samples). Everything happens on
/// the game thread: Submit renders this frame's share with AudioMixer::Mix and queues it, so
/// the device thread only drains the queue. The queue starts with a short lead of silence and is
/// topped up or trimmed when uneven frames make it drift.
class SdlAudioBackend final : public engine::AudioBackend {
 public:
  static constexpr int kSampleRate = 48000;
  static constexpr double kLeadSeconds = 0.05;

  /// Opens the default output device, initialising SDL's audio subsystem if needed with the
  /// driver SDL_AUDIODRIVER names or else the first one that has a device. The probing prints
  /// nothing; null, with one log line, when no device could be opened.
  static std::unique_ptr<SdlAudioBackend> Open();
  ~SdlAudioBackend() override;
  SdlAudioBackend(const SdlAudioBackend&) = delete;
  SdlAudioBackend& operator=(const SdlAudioBackend&) = delete;

  void Submit(const engine::AudioMixer& mixer, double realSeconds) override;
  const char* name() const override { return "sdl"; }

  /// Stereo frames queued since the device opened, the lead of silence included.
  int64_t framesQueued() const { return framesQueued_; }
  /// The interleaved samples Submit queued last (empty before the first frame with sound).
  const std::vector<float>& lastBlock() const { return block_; }
  int sampleRate() const { return sampleRate_; }

 private:
  SdlAudioBackend(uint32_t device, int sampleRate, bool ownsSubsystem);
  void Queue(const float* samples, int frames);

  uint32_t device_ = 0;
  int sampleRate_ = kSampleRate;
  bool ownsSubsystem_ = false;
  double owed_ = 0.0;  // fractional frames carried between Submits
  int64_t framesQueued_ = 0;
  std::vector<float> block_;
};

}  // namespace app
