#pragma once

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

  /// nullptr, with a logged error, for a sample rate <= 0.
  static std::shared_ptr<const AudioClip> Create(std::string name, std::vector<float> samples,
                                                 int sampleRate);

  const std::string& name() const { return name_; }
  float length() const { return length_; }       // seconds
  int frequency() const { return sampleRate_; }  // samples per second
  int sampleCount() const { return static_cast<int>(samples_.size()); }
  const std::vector<float>& samples() const { return samples_; }

  /// The sound at `index` samples in, linearly interpolated; 0 outside the clip. With `wrap`
  /// the sample after the last one is the first, for seamless loops.
  float SampleAt(double index, bool wrap) const;

 private:
  std::string name_;
  std::vector<float> samples_;
  int sampleRate_;
  float length_;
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
