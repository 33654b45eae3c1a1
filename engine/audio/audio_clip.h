#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// Mono sound data. Immutable once made, so sources share it through shared_ptr.
class AudioClip {
  struct Key {};

 public:
  AudioClip(Key, std::string name, std::vector<float> samples, int sampleRate);
  AudioClip(Key, std::string name, std::function<std::vector<float>()> make, int sampleRate);

  /// nullptr, with a logged error, for a sample rate <= 0.
  static std::shared_ptr<const AudioClip> Create(std::string name, std::vector<float> samples,
                                                 int sampleRate);
  /// A clip whose samples `make` computes when first needed: by whichever thread asks first
  /// (a read of the samples or the length, or Prepare), while any other that asks meanwhile
  /// waits for them. `make` must not touch anything but its own data.
  static std::shared_ptr<const AudioClip> CreateDeferred(std::string name,
                                                         std::function<std::vector<float>()> make,
                                                         int sampleRate);

  const std::string& name() const { return name_; }
  float length() const {  // seconds
    Ready();
    return length_;
  }
  int frequency() const { return sampleRate_; }  // samples per second
  int sampleCount() const { return static_cast<int>(samples().size()); }
  const std::vector<float>& samples() const {
    Ready();
    return samples_;
  }
  /// Makes a deferred clip's samples now unless they are made or being made.
  void Prepare() const;

  /// The sound at `index` samples in, linearly interpolated; 0 outside the clip. With `wrap`
  /// the sample after the last one is the first, for seamless loops.
  float SampleAt(double index, bool wrap) const;

 private:
  enum State : int { kWaiting = 0, kMaking = 1, kReady = 2 };
  void Ready() const {
    if (state_.load(std::memory_order_acquire) != kReady) Make(true);
  }
  void Make(bool wait) const;

  std::string name_;
  // Written once, by the thread that moves state_ from kWaiting to kMaking, and read only
  // after state_ reads kReady.
  mutable std::vector<float> samples_;
  mutable std::function<std::vector<float>()> make_;
  int sampleRate_;
  mutable float length_ = 0.f;
  mutable std::atomic<int> state_{kReady};
};

/// Clips by name, filled by the sound bank. Content, not game state: a process reset keeps it.
class AudioClips {
 public:
  /// Replaces a clip of the same name; a null clip is refused with a log line.
  static void Register(std::shared_ptr<const AudioClip> clip);
  /// nullptr when no clip has that exact name.
  static std::shared_ptr<const AudioClip> Find(std::string_view name);
  static void Clear();
};

}  // namespace engine
