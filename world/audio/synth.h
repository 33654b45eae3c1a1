#pragma once

// The building blocks the sound bank's instruments are made of: partial sets, envelopes, sine
// tones, filtered noise and the buffer they are written into. Everything is deterministic: the
// same parameters give the same samples on every run and platform.

#include <cstdint>
#include <vector>

namespace world::synth {

/// Samples per second of every buffer.
inline constexpr int kSampleRate = 22050;
inline constexpr float kRate = static_cast<float>(kSampleRate);
/// Take() scales every finished clip to this peak, leaving mixing headroom.
inline constexpr float kPeak = 0.8f;

/// Small fast generator: the same seed gives the same sound on every run and platform.
class Rng {
 public:
  explicit Rng(uint32_t seed) : state_(seed != 0 ? seed : 0x9E3779B9u) {}
  uint32_t NextBits() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return state_;
  }
  /// -1..1
  float Next() { return static_cast<float>(NextBits() >> 8) / 8388608.f - 1.f; }
  float Range(float lo, float hi) { return lo + (hi - lo) * (Next() * 0.5f + 0.5f); }
  int Below(int n) { return static_cast<int>(NextBits() % static_cast<uint32_t>(n)); }

 private:
  uint32_t state_;
};

/// The frequency `semis` semitones above `root` (Hz).
float Semitones(float root, float semis);

/// One sine of a tone: its frequency as a multiple of the pitch, and its level.
struct Partial {
  float ratio;
  float amp;
};
using Partials = std::vector<Partial>;

Partials Pure();
/// Harmonics 1..n falling as 1/k^tilt: bright and buzzy at tilt 1, mellow at 2.
Partials Harmonics(int n, float tilt);
/// Odd harmonics only: the hollow sound of a square wave.
Partials Hollow(int n);
/// The inharmonic partials of a struck bar.
Partials Bell();
Partials Soft();

/// Attack ramp, optional exponential decay (time constant), raised-cosine release at the end,
/// all in seconds. Zero attack or release means none, for sounds that must join up with
/// themselves.
struct Env {
  float attack = 0.01f;
  float decay = 0.f;
  float release = 0.05f;
};

/// A sum of sines gliding through a pitch curve.
struct Tone {
  float start = 0.f;                // seconds into the buffer
  float length = 0.5f;              // seconds
  std::vector<float> pitch{440.f};  // Hz at evenly spread points over the length
  Partials partials = Pure();
  float vibratoRate = 0.f;   // Hz
  float vibratoDepth = 0.f;  // fraction of the pitch
  float tremoloRate = 0.f;   // Hz
  float tremoloDepth = 0.f;  // 0..1
  Env env;
  float gain = 1.f;
};

/// White noise through a one-pole low-pass (whose corner may glide) and an optional high-pass.
struct Noise {
  float start = 0.f;         // seconds into the buffer
  float length = 0.2f;       // seconds
  float highCut = 4000.f;    // Hz, low-pass corner at the start
  float highCutEnd = 0.f;    // Hz at the end; 0 keeps highCut
  float lowCut = 0.f;        // Hz, high-pass corner; 0 for none
  float tremoloRate = 0.f;   // Hz
  float tremoloDepth = 0.f;  // 0..1
  Env env;
  float gain = 1.f;
  uint32_t seed = 1;
};

/// A clip being built. In a wrapping buffer what runs past the end continues at the start, so
/// anything written in continuous time loops without a seam.
class Buffer {
 public:
  Buffer(float seconds, bool wrap);

  float seconds() const { return static_cast<float>(samples_.size()) / kRate; }

  /// A frequency near `hz` that fits a whole number of cycles in the buffer.
  float Periodic(float hz) const;

  void Add(const Tone& tone);
  void Add(const Noise& noise);
  /// Adds finished samples from `start` seconds on.
  void Mix(const std::vector<float>& samples, float start);

  /// The samples as they are, for mixing into another buffer.
  std::vector<float> TakeRaw();
  /// The finished samples, scaled to kPeak.
  std::vector<float> Take();

 private:
  /// Adds samples one after another from a start index, around to the start of a wrapping
  /// buffer, dropped outside any other.
  struct Writer {
    float* data;
    int64_t size;
    int64_t index;
    bool wrap;
    void Put(float v) {
      if (index >= 0 && index < size) data[index] += v;
      if (++index == size && wrap) index = 0;
    }
  };

  Writer WriterAt(int64_t first);

  std::vector<float> samples_;
  bool wrap_;
};

}  // namespace world::synth
