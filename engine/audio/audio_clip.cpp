/*
 * Holds mono samples that are either given up front or computed on first use, and keeps a
 * process-wide table of clips by name. A deferred clip starts in kWaiting; the thread that moves
 * it to kMaking runs the maker, stores samples and length, then publishes them as kReady.
 * Accessors for either value go through Ready(), which makes the data or waits for it.
 */
#include "engine/audio/audio_clip.h"

#include <cmath>
#include <map>

#include "engine/core/log.h"

namespace engine {
namespace {
// The transparent comparator lets Find search with a string_view without building a string.
std::map<std::string, std::shared_ptr<const AudioClip>, std::less<>>& Registry() {
  static std::map<std::string, std::shared_ptr<const AudioClip>, std::less<>> clips;
  return clips;
}
}  // namespace

// The length is computed from the member samples_, since the parameter has been moved from by
// then; 22050 samples at 44100 per second give 0.5 s. state_ keeps its kReady default.
AudioClip::AudioClip(Key, std::string name, std::vector<float> samples, int sampleRate)
    : name_(std::move(name)),
      samples_(std::move(samples)),
      sampleRate_(sampleRate),
      length_(static_cast<float>(static_cast<double>(samples_.size()) / sampleRate)) {}

AudioClip::AudioClip(Key, std::string name, std::function<std::vector<float>()> make,
                     int sampleRate)
    : name_(std::move(name)), make_(std::move(make)), sampleRate_(sampleRate), state_(kWaiting) {}

std::shared_ptr<const AudioClip> AudioClip::CreateDeferred(std::string name,
                                                           std::function<std::vector<float>()> make,
                                                           int sampleRate) {
  ENGINE_FAIL_COND_MSG(sampleRate <= 0 || !make, "AudioClip",
                       "clip \"" + name + "\" needs a sample rate > 0 and a maker", nullptr);
  return std::make_shared<const AudioClip>(Key{}, std::move(name), std::move(make), sampleRate);
}

void AudioClip::Prepare() const {
  if (state_.load(std::memory_order_acquire) == kWaiting) Make(false);
}

void AudioClip::Make(bool wait) const {
  int expected = kWaiting;
  // Only one thread can win this exchange; for the others it fails and leaves the state they saw
  // in `expected`.
  if (state_.compare_exchange_strong(expected, kMaking, std::memory_order_acquire)) {
    samples_ = make_();
    // Frees whatever the maker captured, as it runs only once.
    make_ = nullptr;
    length_ = static_cast<float>(static_cast<double>(samples_.size()) / sampleRate_);
    // The release store pairs with the acquire loads, so a thread that reads kReady also sees the
    // samples and the length written above.
    state_.store(kReady, std::memory_order_release);
    state_.notify_all();
    return;
  }
  if (!wait) return;
  while (expected != kReady) {
    state_.wait(expected, std::memory_order_acquire);
    expected = state_.load(std::memory_order_acquire);
  }
}

std::shared_ptr<const AudioClip> AudioClip::Create(std::string name, std::vector<float> samples,
                                                   int sampleRate) {
  ENGINE_FAIL_COND_MSG(sampleRate <= 0, "AudioClip",
                       "clip \"" + name + "\" needs a sample rate > 0", nullptr);
  return std::make_shared<const AudioClip>(Key{}, std::move(name), std::move(samples), sampleRate);
}

float AudioClip::SampleAt(double index, bool wrap) const {
  Ready();
  const auto count = static_cast<double>(samples_.size());
  // The negated comparison also turns away a NaN index, which would otherwise reach the cast to
  // size_t.
  if (samples_.empty() || !(index >= 0.0) || index >= count) return 0.f;
  const auto i = static_cast<size_t>(index);
  const auto frac = static_cast<float>(index - static_cast<double>(i));
  const float a = samples_[i];
  if (frac == 0.f) return a;
  // For samples 0.2 and 0.6 at index 1.5, wrapping blends 0.6 with 0.2 to 0.4; without it the clip
  // fades towards 0, giving 0.3.
  const float b = i + 1 < samples_.size() ? samples_[i + 1] : (wrap ? samples_[0] : 0.f);
  return a + (b - a) * frac;
}

void AudioClips::Register(std::shared_ptr<const AudioClip> clip) {
  ENGINE_FAIL_COND_MSG(!clip, "AudioClips", "cannot register a null clip");
  Registry()[clip->name()] = std::move(clip);
}

std::shared_ptr<const AudioClip> AudioClips::Find(std::string_view name) {
  auto it = Registry().find(name);
  return it == Registry().end() ? nullptr : it->second;
}

void AudioClips::Clear() { Registry().clear(); }

}  // namespace engine
