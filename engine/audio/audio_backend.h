#pragma once

namespace engine {

class AudioMixer;

/// Where mixed sound goes. Threading: everything in the audio layer runs on the game thread,
/// Mix() included, because it reads source state that game code changes freely during the
/// frame. A device backend therefore does not mix from the device's callback thread; it
/// queues audio from Submit (a push-style device queue), rendering each frame's share with
/// AudioMixer::Mix. To ride out uneven frames it keeps a small lead of audio queued (start by
/// queuing some tens of milliseconds of silence, then queue about `realSeconds` each frame,
/// topping up or trimming if the queue drifts).
class AudioBackend {
 public:
  virtual ~AudioBackend() = default;

  /// Once per frame, after Update and before play positions advance by `realSeconds` of real
  /// time: the sound of the next `realSeconds` starts at the current positions.
  virtual void Submit(const AudioMixer& mixer, double realSeconds) = 0;
  virtual const char* name() const = 0;
};

/// No device: nothing is rendered. Play positions still advance with real time (the mixer does
/// that for every backend), so sources stop after their clip's length as they would audibly.
class NullAudioBackend final : public AudioBackend {
 public:
  void Submit(const AudioMixer& /*mixer*/, double /*realSeconds*/) override {}
  const char* name() const override { return "null"; }
};

}  // namespace engine
