#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/behaviour.h"

namespace engine {

/// Plays clips at its object's position. Positions advance with real time, not the game clock:
/// sound keeps going at time scale 0 and stops only for Pause, AudioListener::pause (unless
/// ignoreListenerPause) or Stop. Disabling the source, or deactivating its object, stops it;
/// enabling it again plays `clip` from the start when playOnAwake is set.
class AudioSource final : public Behaviour {
 public:
  std::shared_ptr<const AudioClip> clip;
  float volume = 1.f;  // 0..1
  float pitch = 1.f;   // playback rate; below 0 reads as 0
  bool loop = false;
  bool mute = false;  // silent, but time still runs
  bool playOnAwake = true;
  bool ignoreListenerPause = false;
  float spatialBlend = 0.f;   // 0: 2D (full gain, centred), 1: 3D (roll-off and panning)
  float minDistance = 1.f;    // world units; full gain up to here
  float maxDistance = 500.f;  // world units; silent from here, linear in between

  /// Plays `clip` from the start, replacing what the source was playing (one-shots go on).
  void Play();
  /// Ends the clip and every one-shot.
  void Stop();
  /// Holds the clip and one-shots where they are; UnPause resumes, Play restarts.
  void Pause();
  void UnPause();
  /// Plays `oneShot` once over whatever is playing, at volume x volumeScale.
  void PlayOneShot(std::shared_ptr<const AudioClip> oneShot, float volumeScale = 1.f);

  /// The clip or a one-shot is playing and not paused.
  bool isPlaying() const;
  /// Seconds into the clip (0 when it is not playing).
  float time() const;
  void SetTime(float seconds);

  /// Gain of the 3D part at `distance`: 1 up to minDistance, 0 from maxDistance, linear between.
  static float LinearRolloff(float distance, float minDistance, float maxDistance);

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class AudioMixer;

  struct Voice {
    std::shared_ptr<const AudioClip> clip;
    double position = 0.0;  // seconds into the clip
    float volumeScale = 1.f;
  };

  bool Audible() const;
  /// Moves play positions on by `seconds` of real time; ends voices that ran out.
  void Advance(double seconds);
  /// Adds the next `frames` frames to interleaved stereo `out` at the given channel gains.
  void MixInto(float* out, int frames, int sampleRate, float left, float right) const;

  std::optional<Voice> main_;
  std::vector<Voice> oneShots_;
  bool paused_ = false;
};

}  // namespace engine
