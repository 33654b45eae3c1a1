#pragma once

#include <memory>
#include <vector>

#include "engine/audio/audio_backend.h"
#include "engine/core/ref.h"
#include "engine/core/runtime.h"

namespace engine {

class AudioListener;
class AudioSource;

/// Mixes the enabled sources for the active listener and moves their play positions on with
/// real time each frame. Game thread only (see AudioBackend for how a device is fed).
class AudioMixer final : public RuntimeSystem {
 public:
  struct Gains {
    float left = 0.f;
    float right = 0.f;
  };

  AudioMixer();
  ~AudioMixer() override;

  int order() const override { return system_order::kAudio; }
  /// Hands the frame's sound to the backend, then advances every source by the real frame time.
  void FrameStep(float deltaTime) override;

  /// A null backend restores the NullAudioBackend.
  void SetBackend(std::unique_ptr<AudioBackend> backend);
  AudioBackend& backend() const { return *backend_; }

  /// Renders the next `frames` frames, as interleaved stereo floats in -1..1, from the current
  /// play positions; it does not move them (FrameStep does). Silence without a listener.
  void Mix(float* out, int frames, int sampleRate) const;
  /// What `source` gets on each channel from the active listener now: volumes, roll-off and
  /// pan (pan from the listener's right vector; centred when 2D).
  Gains GainsFor(const AudioSource& source) const;
  AudioListener* activeListener() const;

  void RegisterSource(AudioSource& source);
  void UnregisterSource(AudioSource& source);
  void RegisterListener(AudioListener& listener);
  void UnregisterListener(AudioListener& listener);

 private:
  std::unique_ptr<AudioBackend> backend_;
  std::vector<Ref<AudioSource>> sources_;
  std::vector<Ref<AudioListener>> listeners_;  // in enable order; the last one hears
};

}  // namespace engine
