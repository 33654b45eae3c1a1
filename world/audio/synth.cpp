/*
 * Builds clips by summing sine tones, filtered noise and ready-made samples into one float buffer.
 * Both Add() overloads turn seconds into a sample count, get a Writer from WriterAt() and then,
 * for each sample, multiply the raw sound by its gain, an Envelope and a Tremolo. Oscillators,
 * release curves and tremolo all read the same sine table, built on first use. Layers simply add
 * up and may exceed 1 on the way; Take() scales the sum at the end. Take() and TakeRaw() move the
 * samples out, so either one is the last call on a buffer.
 */
#include "world/audio/synth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace world::synth {
namespace {

// [SECTION] Oscillators

// Phases are 32-bit fixed point (a whole cycle is 2^32) so they wrap for free; the top 12 bits
// pick a table entry and the rest interpolate.
constexpr int kTableBits = 12;
constexpr int kTableSize = 1 << kTableBits;
constexpr int kFractionBits = 32 - kTableBits;
constexpr double kCycle = 4294967296.0;

const float* SineTable() {
  // One entry more than a cycle needs, so that SineAt() can read i + 1 at the last index, 4095,
  // without a wrap test.
  static const std::array<float, kTableSize + 1> table = [] {
    std::array<float, kTableSize + 1> t{};
    for (int i = 0; i <= kTableSize; ++i) {
      t[static_cast<size_t>(i)] = static_cast<float>(std::sin(6.283185307179586 * i / kTableSize));
    }
    return t;
  }();
  return table.data();
}

inline float SineAt(const float* table, uint32_t phase) {
  const uint32_t i = phase >> kFractionBits;
  const float frac = static_cast<float>(phase & ((1u << kFractionBits) - 1u)) *
                     (1.f / static_cast<float>(1u << kFractionBits));
  return table[i] + (table[i + 1] - table[i]) * frac;
}

/// Phase step per sample for a frequency in Hz.
inline uint32_t PhaseStep(float hz) {
  // 440 Hz gives a step of 85704562. Going through int64_t lets a negative or very large step wrap
  // modulo 2^32, where a direct cast from double would be undefined.
  return static_cast<uint32_t>(static_cast<int64_t>(static_cast<double>(hz) * kCycle / kRate));
}

// [SECTION] Envelopes and filters

/// Per-sample envelope walker.
class Envelope {
 public:
  Envelope(const Env& env, int64_t count)
      : count_(count),
        attack_(static_cast<int64_t>(std::lround(env.attack * kRate))),
        release_(std::min(count, static_cast<int64_t>(std::lround(env.release * kRate)))),
        attackStep_(attack_ > 0 ? 1.f / static_cast<float>(attack_) : 0.f),
        releaseStep_(release_ > 0 ? kCycle / 4.0 / static_cast<double>(release_) : 0.0),
        decayStep_(env.decay > 0.f ? std::exp(-1.f / (env.decay * kRate)) : 1.f) {}

  // Call once per sample with i rising from 0: the decay is carried from call to call, while
  // attack and release are worked out from i.
  float Next(const float* table, int64_t i) {
    float a = decay_;
    decay_ *= decayStep_;
    // A long decay sinks towards denormal numbers, which are slow to multiply.
    if (decay_ < 1e-9f) decay_ = 0.f;
    if (i < attack_) a *= static_cast<float>(i) * attackStep_;
    // Reaches 0 on the last sample, so a release ends in exact silence. Walking back from there, s
    // climbs a quarter sine towards 1, and its square is the raised cosine.
    const int64_t fromEnd = count_ - 1 - i;
    if (fromEnd < release_) {
      const float s =
          SineAt(table, static_cast<uint32_t>(static_cast<double>(fromEnd) * releaseStep_));
      a *= s * s;
    }
    return a;
  }

 private:
  int64_t count_;
  int64_t attack_;
  int64_t release_;
  float attackStep_;
  double releaseStep_;
  float decayStep_;
  float decay_ = 1.f;
};

/// A slow amplitude wobble between 1 and 1 - depth.
class Tremolo {
 public:
  Tremolo(float rate, float depth) : step_(PhaseStep(rate)), depth_(depth) {}
  float Next(const float* table) {
    if (depth_ <= 0.f) return 1.f;
    // The phase starts at 0, so the wobble begins halfway: a depth of 0.6 starts at 0.7 and swings
    // between 1 and 0.4.
    const float v = 1.f - depth_ * (0.5f + 0.5f * SineAt(table, phase_));
    phase_ += step_;
    return v;
  }

 private:
  uint32_t step_;
  uint32_t phase_ = 0;
  float depth_;
};

float LowPassCoefficient(float hz) {
  // The clamp keeps the corner below half the sample rate and the result above 0, which matters
  // because the noise loop divides by it.
  return 1.f - std::exp(-6.2831853f * std::clamp(hz, 10.f, kRate * 0.49f) / kRate);
}

}  // namespace

// [SECTION] Pitch and partials

float Semitones(float root, float semis) { return root * std::pow(2.f, semis / 12.f); }

Partials Pure() { return {{1.f, 1.f}}; }
Partials Harmonics(int n, float tilt) {
  Partials p;
  for (int k = 1; k <= n; ++k) p.push_back({float(k), 1.f / std::pow(float(k), tilt)});
  return p;
}
Partials Hollow(int n) {
  Partials p;
  // An even n adds nothing: Hollow(4) equals Hollow(3).
  for (int k = 1; k <= n; k += 2) p.push_back({float(k), 1.f / float(k)});
  return p;
}
Partials Bell() { return {{1.f, 1.f}, {2.76f, 0.45f}, {5.4f, 0.22f}, {8.93f, 0.1f}}; }
Partials Soft() { return {{1.f, 1.f}, {2.f, 0.25f}, {3.f, 0.08f}}; }

// [SECTION] Buffer

Buffer::Buffer(float seconds, bool wrap)
    : samples_(static_cast<size_t>(std::max(1L, std::lround(seconds * kRate)))), wrap_(wrap) {}

float Buffer::Periodic(float hz) const {
  // At least one cycle, so a very low frequency never becomes 0. For 2.3 Hz in 1.5 seconds, 3.45
  // cycles round to 3, giving 2 Hz.
  const float cycles = std::max(1.f, std::round(hz * seconds()));
  return cycles / seconds();
}

void Buffer::Add(const Tone& tone) {
  const int64_t count = std::lround(tone.length * kRate);
  if (count <= 0 || tone.pitch.empty()) return;
  const float top = *std::max_element(tone.pitch.begin(), tone.pitch.end());
  // Partials above the Nyquist limit would fold back as noise.
  std::vector<float> ratios;
  std::vector<float> amps;
  for (const Partial& p : tone.partials) {
    // Judged at the highest pitch plus vibrato, and for the whole tone, so no partial drops out
    // midway. At 1760 Hz, Bell() keeps its 5.4 partial (9504 Hz, under the 9922.5 limit) and loses
    // the 8.93 one.
    if (top * p.ratio * (1.f + tone.vibratoDepth) < kRate * 0.45f) {
      // The cycle scaling is folded in here, so the inner loop gets a phase step from a single
      // multiplication.
      ratios.push_back(p.ratio * static_cast<float>(kCycle / kRate));
      amps.push_back(p.amp);
    }
  }
  const size_t partials = ratios.size();
  std::vector<uint32_t> phases(partials, 0u);
  const float* table = SineTable();
  Envelope env(tone.env, count);
  Tremolo tremolo(tone.tremoloRate, tone.tremoloDepth);
  const uint32_t vibratoStep = PhaseStep(tone.vibratoRate);
  uint32_t vibrato = 0;
  Writer out = WriterAt(std::lround(tone.start * kRate));
  const size_t segments = std::max<size_t>(1, tone.pitch.size() - 1);
  int64_t i = 0;
  for (size_t k = 0; k < segments; ++k) {
    // Computed from the full count each time, so rounding doesn't pile up: 1000 samples in three
    // segments end at 333, 666 and 1000.
    const auto end = static_cast<int64_t>(static_cast<double>(count) * double(k + 1) /
                                          static_cast<double>(segments));
    const float from = tone.pitch[k];
    const float to = tone.pitch.size() > 1 ? tone.pitch[k + 1] : from;
    const float step = end > i ? (to - from) / static_cast<float>(end - i) : 0.f;
    float f = from;
    for (; i < end; ++i, f += step) {
      float hz = f;
      if (tone.vibratoDepth > 0.f) {
        hz *= 1.f + tone.vibratoDepth * SineAt(table, vibrato);
        vibrato += vibratoStep;
      }
      float v = 0.f;
      for (size_t p = 0; p < partials; ++p) {
        v += amps[p] * SineAt(table, phases[p]);
        // Phases carry on across segments, so a bend in the pitch curve makes no click.
        phases[p] += static_cast<uint32_t>(static_cast<int64_t>(hz * ratios[p]));
      }
      out.Put(v * tone.gain * env.Next(table, i) * tremolo.Next(table));
    }
  }
}

void Buffer::Add(const Noise& noise) {
  const int64_t count = std::lround(noise.length * kRate);
  if (count <= 0) return;
  Rng rng(noise.seed);
  const float* table = SineTable();
  Envelope env(noise.env, count);
  Tremolo tremolo(noise.tremoloRate, noise.tremoloDepth);
  const float a0 = LowPassCoefficient(noise.highCut);
  const float a1 = LowPassCoefficient(noise.highCutEnd > 0.f ? noise.highCutEnd : noise.highCut);
  const float aLow = noise.lowCut > 0.f ? LowPassCoefficient(noise.lowCut) : 0.f;
  const float aStep = (a1 - a0) / static_cast<float>(count);
  Writer out = WriterAt(std::lround(noise.start * kRate));
  float a = a0;
  float low = 0.f;
  float band = 0.f;
  for (int64_t i = 0; i < count; ++i, a += aStep) {
    low += a * (rng.Next() - low);
    // Tracks what lies below lowCut, and subtracting it makes the high-pass. With no lowCut, aLow
    // is 0 and band stays 0.
    band += aLow * (low - band);
    // A one-pole low-pass keeps a/(2-a) of white noise's power; give it back.
    const float v = (low - band) * std::sqrt((2.f - a) / a) * 0.5f;
    out.Put(v * noise.gain * env.Next(table, i) * tremolo.Next(table));
  }
}

void Buffer::Mix(const std::vector<float>& samples, float start) {
  Writer out = WriterAt(std::lround(start * kRate));
  for (float v : samples) out.Put(v);
}

std::vector<float> Buffer::TakeRaw() { return std::move(samples_); }

std::vector<float> Buffer::Take() {
  float peak = 0.f;
  for (float s : samples_) peak = std::max(peak, std::fabs(s));
  // A silent buffer is left alone rather than divided by a peak of zero.
  if (peak > 1e-6f) {
    const float scale = kPeak / peak;
    for (float& s : samples_) s *= scale;
  }
  return std::move(samples_);
}

Buffer::Writer Buffer::WriterAt(int64_t first) {
  const auto n = static_cast<int64_t>(samples_.size());
  // C++'s % keeps the sign, hence the second step: -5 in 100 samples becomes 95. Without wrapping,
  // a negative start stays negative and Put() drops samples until index 0.
  if (wrap_) first = ((first % n) + n) % n;
  return {samples_.data(), n, first, wrap_};
}

}  // namespace world::synth
