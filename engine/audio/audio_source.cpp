/*
 * Plays one main clip and any number of overlapping one-shots, each as a voice with its own
 * position in seconds. The play calls only create voices; the mixer then renders them through
 * MixInto, which leaves positions alone, and moves them on through Advance, which drops those that
 * ran out. One pause flag holds all voices of the source together. Enabling registers the source
 * with the mixer, and disabling stops it and takes it out.
 */
#include "engine/audio/audio_source.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_mixer.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"

namespace engine {
namespace {

constexpr const char* kClass = "AudioSource";

/// Where a voice is `seconds` of playback later; negative once a non-looping voice ran out.
double Ahead(double position, double seconds, double length, bool loop) {
  // At 1.8 s in a 2 s clip, 0.5 s more gives 0.3 when looping and -1 when not.
  const double next = position + seconds;
  if (next < length) return next;
  // The length test keeps fmod from dividing by zero, which would make the position NaN.
  if (!loop || length <= 0.0) return -1.0;
  return std::fmod(next, length);
}

}  // namespace

void AudioSource::Play() {
  ENGINE_FAIL_COND_MSG(!isActiveAndEnabled(), kClass,
                       "cannot play a disabled source on \"" + gameObject().name + "\"");
  ENGINE_FAIL_COND_MSG(!clip, kClass, "no clip to play on \"" + gameObject().name + "\"");
  // The voice holds its own reference, so assigning another `clip` later does not change what is
  // already playing.
  main_ = Voice{clip, 0.0, 1.f};
  paused_ = false;
}

void AudioSource::Stop() {
  main_.reset();
  oneShots_.clear();
  // Without this, a source stopped while paused would hold the next one-shot, since PlayOneShot
  // does not clear the flag.
  paused_ = false;
}

// The flag is set even when nothing plays; a one-shot added meanwhile waits at its start until
// UnPause or Play.
void AudioSource::Pause() { paused_ = true; }
void AudioSource::UnPause() { paused_ = false; }

void AudioSource::PlayOneShot(std::shared_ptr<const AudioClip> oneShot, float volumeScale) {
  ENGINE_FAIL_COND_MSG(!isActiveAndEnabled(), kClass,
                       "cannot play a disabled source on \"" + gameObject().name + "\"");
  ENGINE_FAIL_COND_MSG(!oneShot, kClass,
                       "PlayOneShot needs a clip on \"" + gameObject().name + "\"");
  oneShots_.push_back({std::move(oneShot), 0.0, std::max(0.f, volumeScale)});
}

// Looks only at this source's own pause, so it stays true while AudioListener::pause holds the
// sound.
bool AudioSource::isPlaying() const { return !paused_ && (main_ || !oneShots_.empty()); }

float AudioSource::time() const { return main_ ? static_cast<float>(main_->position) : 0.f; }

void AudioSource::SetTime(float seconds) {
  if (!main_) return;
  const double length = main_->clip->length();
  // Written as a negated range test so that NaN is refused too; both ends of the clip are
  // accepted.
  ENGINE_FAIL_COND_MSG(!(seconds >= 0.f && seconds <= length), kClass,
                       "time is outside the clip on \"" + gameObject().name + "\"");
  main_->position = seconds;
}

float AudioSource::LinearRolloff(float distance, float minDistance, float maxDistance) {
  if (distance <= minDistance) return 1.f;
  if (distance >= maxDistance) return 0.f;
  // The two tests above leave only distances strictly between the limits, so the divisor is
  // positive. With limits 1 and 5, distance 2 gives 0.75.
  return (maxDistance - distance) / (maxDistance - minDistance);
}

bool AudioSource::Audible() const {
  return !paused_ && (ignoreListenerPause || !AudioListener::pause);
}

void AudioSource::Advance(double seconds) {
  if (!Audible()) return;
  // Turns real seconds into clip seconds: at pitch 2 a 0.1 s frame moves 0.2 s on. A negative
  // pitch holds the position.
  seconds *= std::max(0.f, pitch);
  if (main_) {
    // `loop` is read live, so a playing clip can be told to stop looping.
    main_->position = Ahead(main_->position, seconds, main_->clip->length(), loop);
    if (main_->position < 0.0) main_.reset();
  }
  for (Voice& v : oneShots_) v.position = Ahead(v.position, seconds, v.clip->length(), false);
  // A negative position is the mark Ahead leaves on a voice that ran out.
  std::erase_if(oneShots_, [](const Voice& v) { return v.position < 0.0; });
}

void AudioSource::MixInto(float* out, int frames, int sampleRate, float left, float right) const {
  const double rate = std::max(0.f, pitch);
  auto render = [&](const Voice& v, float gain, bool loops) {
    const AudioClip& c = *v.clip;
    const double count = c.sampleCount();
    if (count <= 0.0) return;
    // In clip samples, so a clip at the output rate and pitch 1 is read sample for sample.
    const double step = rate * c.frequency() / sampleRate;
    // A local cursor, so rendering the same stretch twice gives the same sound; a 22050 Hz clip on
    // a 44100 Hz output moves half a sample per frame at pitch 1.
    double index = v.position * c.frequency();
    for (int i = 0; i < frames; ++i, index += step) {
      if (index >= count) {
        if (!loops) return;
        // fmod rather than one subtraction, because a high pitch on a very short clip can step
        // over several passes at once.
        index = std::fmod(index, count);
      }
      const float s = c.SampleAt(index, loops) * gain;
      out[2 * i] += s * left;
      out[2 * i + 1] += s * right;
    }
  };
  if (main_) render(*main_, 1.f, loop);
  // One-shots ignore `loop`; the source's own volume is already part of left and right.
  for (const Voice& v : oneShots_) render(v, v.volumeScale, false);
}

void AudioSource::OnEnable() {
  Runtime::Get().System<AudioMixer>().RegisterSource(*this);
  if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() {
  // Voices are dropped here, so enabling the source again cannot resume old sound.
  Stop();
  if (auto* mixer = Runtime::Get().GetSystem<AudioMixer>()) mixer->UnregisterSource(*this);
}

}  // namespace engine
