/*
 * Keeps the lists of enabled sources and listeners and turns them into stereo sound. Each frame
 * step hands the mixer to the backend, which may call Mix to render from the current positions,
 * and only then advances the sources. Mix asks GainsFor for each source's channel gains, lets the
 * source add its voices to the buffer, and clips the sum at the end.
 */
#include "engine/audio/audio_mixer.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/math/vector3.h"
#include "engine/time/time.h"

namespace engine {
namespace {

// Erasing the item before appending it prevents duplicates and moves it to the end, the order
// activeListener relies on. Entries whose object is gone are dropped in the same pass.
template <class T>
void Add(std::vector<Ref<T>>& list, T& item) {
  std::erase_if(list, [&](const Ref<T>& r) { return !r || r.Get() == &item; });
  list.emplace_back(&item);
}

template <class T>
void Remove(std::vector<Ref<T>>& list, T& item) {
  std::erase_if(list, [&](const Ref<T>& r) { return !r || r.Get() == &item; });
}

// NaN and infinity become 0 first, because std::clamp would pass NaN through; an infinite volume
// is therefore silent, not full.
float Clamp01(float v) { return std::clamp(std::isfinite(v) ? v : 0.f, 0.f, 1.f); }

}  // namespace

AudioMixer::AudioMixer() : backend_(std::make_unique<NullAudioBackend>()) {}
AudioMixer::~AudioMixer() = default;

void AudioMixer::SetBackend(std::unique_ptr<AudioBackend> backend) {
  backend_ = backend ? std::move(backend) : std::make_unique<NullAudioBackend>();
}

void AudioMixer::FrameStep(float /*deltaTime*/) {
  const double real = Time::Clock().unscaledDeltaTime;
  // Must come before the Advance loop, or the backend would render from positions one frame too
  // late and skip that much sound.
  backend_->Submit(*this, real);
  for (const Ref<AudioSource>& r : sources_) {
    if (AudioSource* s = r.Get()) s->Advance(real);
  }
}

AudioListener* AudioMixer::activeListener() const {
  // Walks from the newest entry back, passing over references that no longer resolve.
  for (auto it = listeners_.rbegin(); it != listeners_.rend(); ++it) {
    if (AudioListener* l = it->Get()) return l;
  }
  return nullptr;
}

AudioMixer::Gains AudioMixer::GainsFor(const AudioSource& source) const {
  const AudioListener* listener = activeListener();
  if (!listener || source.mute) return {};
  float gain = Clamp01(AudioListener::volume) * Clamp01(source.volume);
  float pan = 0.f;  // -1 left .. 1 right
  const float blend = Clamp01(source.spatialBlend);
  if (blend > 0.f) {
    const Vector3 offset = source.transform().position() - listener->transform().position();
    const float distance = offset.magnitude();
    const float rolloff =
        AudioSource::LinearRolloff(distance, source.minDistance, source.maxDistance);
    // Fades between full gain and the roll-off: with roll-off 0.2 and blend 0.5 the factor is 0.6.
    gain *= 1.f + (rolloff - 1.f) * blend;
    // A source right at the listener has no direction, so it stays centred and the division by a
    // near-zero distance is avoided.
    if (distance > 1e-6f) {
      pan = blend * Vector3::Dot(offset / distance, listener->transform().right());
    }
  }
  // Panning only lowers the far side and never boosts the near one: pan 0.5 gives half the gain on
  // the left and full gain on the right.
  return {gain * std::min(1.f, 1.f - pan), gain * std::min(1.f, 1.f + pan)};
}

void AudioMixer::Mix(float* out, int frames, int sampleRate) const {
  if (frames <= 0) return;
  ENGINE_FAIL_COND_MSG(!out || sampleRate <= 0, "AudioMixer",
                       "Mix needs an output buffer and a sample rate > 0");
  // Sources add to the buffer, so it has to start at zero; each frame takes two floats.
  std::fill(out, out + 2 * static_cast<size_t>(frames), 0.f);
  for (const Ref<AudioSource>& r : sources_) {
    const AudioSource* s = r.Get();
    if (!s || !s->Audible() || !s->isPlaying()) continue;
    const Gains g = GainsFor(*s);
    if (g.left == 0.f && g.right == 0.f) continue;
    s->MixInto(out, frames, sampleRate, g.left, g.right);
  }
  // A hard clip, as a device would; keeps a crowd of loud sources from wrapping around.
  std::transform(out, out + 2 * static_cast<size_t>(frames), out,
                 [](float v) { return std::clamp(v, -1.f, 1.f); });
}

void AudioMixer::RegisterSource(AudioSource& source) { Add(sources_, source); }
void AudioMixer::UnregisterSource(AudioSource& source) { Remove(sources_, source); }
void AudioMixer::RegisterListener(AudioListener& listener) { Add(listeners_, listener); }
void AudioMixer::UnregisterListener(AudioListener& listener) { Remove(listeners_, listener); }

}  // namespace engine
