#include "world/audio/sound_bank.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>

#include "engine/core/log.h"

namespace world {
namespace {

constexpr const char* kClass = "SoundBank";
constexpr float kRate = static_cast<float>(kSoundBankSampleRate);
constexpr float kPeak = 0.8f;  // every clip is scaled to this peak, leaving mixing headroom

// [SECTION] Oscillators

// Phases are 32-bit fixed point (a whole cycle is 2^32) so they wrap for free; the top 12 bits
// pick a table entry and the rest interpolate.
constexpr int kTableBits = 12;
constexpr int kTableSize = 1 << kTableBits;
constexpr int kFractionBits = 32 - kTableBits;
constexpr double kCycle = 4294967296.0;

const float* SineTable() {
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
  return static_cast<uint32_t>(static_cast<int64_t>(static_cast<double>(hz) * kCycle / kRate));
}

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

float Semitones(float root, float semis) { return root * std::pow(2.f, semis / 12.f); }

struct Partial {
  float ratio;
  float amp;
};
using Partials = std::vector<Partial>;

Partials Pure() { return {{1.f, 1.f}}; }
/// Harmonics 1..n falling as 1/k^tilt: bright and buzzy at tilt 1, mellow at 2.
Partials Harmonics(int n, float tilt) {
  Partials p;
  for (int k = 1; k <= n; ++k) p.push_back({float(k), 1.f / std::pow(float(k), tilt)});
  return p;
}
/// Odd harmonics only: the hollow sound of a square wave.
Partials Hollow(int n) {
  Partials p;
  for (int k = 1; k <= n; k += 2) p.push_back({float(k), 1.f / float(k)});
  return p;
}
/// The inharmonic partials of a struck bar.
Partials Bell() { return {{1.f, 1.f}, {2.76f, 0.45f}, {5.4f, 0.22f}, {8.93f, 0.1f}}; }
Partials Soft() { return {{1.f, 1.f}, {2.f, 0.25f}, {3.f, 0.08f}}; }

/// Attack ramp, optional exponential decay (time constant), raised-cosine release at the end.
/// Zero attack or release means none, for sounds that must join up with themselves.
struct Env {
  float attack = 0.01f;
  float decay = 0.f;
  float release = 0.05f;
};

struct Tone {
  float start = 0.f;
  float length = 0.5f;
  std::vector<float> pitch{440.f};  // Hz at evenly spread points over the length
  Partials partials = Pure();
  float vibratoRate = 0.f;   // Hz
  float vibratoDepth = 0.f;  // fraction of the pitch
  float tremoloRate = 0.f;   // Hz
  float tremoloDepth = 0.f;  // 0..1
  Env env;
  float gain = 1.f;
};

struct Noise {
  float start = 0.f;
  float length = 0.2f;
  float highCut = 4000.f;    // Hz, low-pass corner at the start
  float highCutEnd = 0.f;    // Hz at the end; 0 keeps highCut
  float lowCut = 0.f;        // Hz, high-pass corner; 0 for none
  float tremoloRate = 0.f;   // Hz
  float tremoloDepth = 0.f;  // 0..1
  Env env;
  float gain = 1.f;
  uint32_t seed = 1;
};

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

  float Next(const float* table, int64_t i) {
    float a = decay_;
    decay_ *= decayStep_;
    // A long decay sinks towards denormal numbers, which are slow to multiply.
    if (decay_ < 1e-9f) decay_ = 0.f;
    if (i < attack_) a *= static_cast<float>(i) * attackStep_;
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
  return 1.f - std::exp(-6.2831853f * std::clamp(hz, 10.f, kRate * 0.49f) / kRate);
}

/// A clip being built. In a wrapping buffer what runs past the end continues at the start, so
/// anything written in continuous time loops without a seam.
class Buffer {
 public:
  Buffer(float seconds, bool wrap)
      : samples_(static_cast<size_t>(std::max(1L, std::lround(seconds * kRate)))), wrap_(wrap) {}

  float seconds() const { return static_cast<float>(samples_.size()) / kRate; }

  /// A frequency near `hz` that fits a whole number of cycles in the buffer.
  float Periodic(float hz) const {
    const float cycles = std::max(1.f, std::round(hz * seconds()));
    return cycles / seconds();
  }

  void Add(const Tone& tone) {
    const int64_t count = std::lround(tone.length * kRate);
    if (count <= 0 || tone.pitch.empty()) return;
    const float top = *std::max_element(tone.pitch.begin(), tone.pitch.end());
    // Partials above the Nyquist limit would fold back as noise.
    std::vector<float> ratios;
    std::vector<float> amps;
    for (const Partial& p : tone.partials) {
      if (top * p.ratio * (1.f + tone.vibratoDepth) < kRate * 0.45f) {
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
          phases[p] += static_cast<uint32_t>(static_cast<int64_t>(hz * ratios[p]));
        }
        out.Put(v * tone.gain * env.Next(table, i) * tremolo.Next(table));
      }
    }
  }

  void Add(const Noise& noise) {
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
      band += aLow * (low - band);
      // A one-pole low-pass keeps a/(2-a) of white noise's power; give it back.
      const float v = (low - band) * std::sqrt((2.f - a) / a) * 0.5f;
      out.Put(v * noise.gain * env.Next(table, i) * tremolo.Next(table));
    }
  }

  /// Adds finished samples from `start` seconds on.
  void Mix(const std::vector<float>& samples, float start) {
    Writer out = WriterAt(std::lround(start * kRate));
    for (float v : samples) out.Put(v);
  }

  /// The samples as they are, for mixing into another buffer.
  std::vector<float> TakeRaw() { return std::move(samples_); }

  /// The finished samples, scaled to the bank's peak.
  std::vector<float> Take() {
    float peak = 0.f;
    for (float s : samples_) peak = std::max(peak, std::fabs(s));
    if (peak > 1e-6f) {
      const float scale = kPeak / peak;
      for (float& s : samples_) s *= scale;
    }
    return std::move(samples_);
  }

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

  Writer WriterAt(int64_t first) {
    const auto n = static_cast<int64_t>(samples_.size());
    if (wrap_) first = ((first % n) + n) % n;
    return {samples_.data(), n, first, wrap_};
  }

  std::vector<float> samples_;
  bool wrap_;
};

// [SECTION] Animal voices

struct Voice {
  std::vector<float> pitch;  // Hz over the sound
  float length;
  float rasp;      // Hz of the throat's flutter
  float breath;    // noise level against the voiced part
  float noiseCut;  // Hz, brightness of the breath
  uint32_t seed;
};

/// Roars and growls: a buzzy voiced tone with a wobbling pitch, plus breath noise, both
/// fluttering at the rasp rate.
std::vector<float> Roar(const Voice& v) {
  Buffer b(v.length, false);
  Tone body;
  body.length = v.length;
  body.pitch = v.pitch;
  body.partials = Harmonics(12, 0.9f);
  body.vibratoRate = 5.5f;
  body.vibratoDepth = 0.035f;
  body.tremoloRate = v.rasp;
  body.tremoloDepth = 0.45f;
  body.env = {0.09f, 0.f, v.length * 0.45f};
  b.Add(body);
  Noise breath;
  breath.length = v.length;
  breath.highCut = v.noiseCut;
  breath.highCutEnd = v.noiseCut * 0.5f;
  breath.lowCut = 120.f;
  breath.tremoloRate = v.rasp;
  breath.tremoloDepth = 0.6f;
  breath.env = {0.05f, 0.f, v.length * 0.5f};
  breath.gain = v.breath;
  breath.seed = v.seed;
  b.Add(breath);
  return b.Take();
}

/// A snap of teeth: a noise crack over a falling thump, with a snarl before it.
std::vector<float> Bite(float snarlPitch, float length, uint32_t seed) {
  Buffer b(length, false);
  Tone snarl;
  snarl.length = length * 0.55f;
  snarl.pitch = {snarlPitch, snarlPitch * 1.3f};
  snarl.partials = Harmonics(10, 1.f);
  snarl.tremoloRate = 32.f;
  snarl.tremoloDepth = 0.7f;
  snarl.env = {0.03f, 0.f, 0.08f};
  snarl.gain = 0.5f;
  b.Add(snarl);
  const float snap = length * 0.5f;
  Noise crack;
  crack.start = snap;
  crack.length = 0.12f;
  crack.highCut = 6000.f;
  crack.lowCut = 500.f;
  crack.env = {0.002f, 0.03f, 0.03f};
  crack.seed = seed;
  b.Add(crack);
  Tone thump;
  thump.start = snap;
  thump.length = 0.14f;
  thump.pitch = {190.f, 55.f};
  thump.env = {0.002f, 0.05f, 0.04f};
  thump.gain = 0.9f;
  b.Add(thump);
  return b.Take();
}

/// A rising then falling wail with a slow vibrato.
std::vector<float> Howl(float base, float length) {
  Buffer b(length, false);
  Tone wail;
  wail.length = length;
  wail.pitch = {base, base * 1.7f, base * 1.8f, base * 1.75f, base * 1.2f};
  wail.partials = {{1.f, 1.f}, {2.f, 0.35f}, {3.f, 0.12f}, {4.f, 0.05f}};
  wail.vibratoRate = 5.f;
  wail.vibratoDepth = 0.02f;
  wail.env = {0.25f, 0.f, length * 0.35f};
  b.Add(wail);
  Noise air;
  air.length = length;
  air.highCut = 2500.f;
  air.lowCut = 600.f;
  air.env = {0.3f, 0.f, length * 0.4f};
  air.gain = 0.12f;
  air.seed = 41;
  b.Add(air);
  return b.Take();
}

/// A short puffed snort, repeated.
std::vector<float> Chuff(int puffs, float spacing, uint32_t seed) {
  Buffer b(spacing * float(puffs) + 0.2f, false);
  for (int i = 0; i < puffs; ++i) {
    Noise puff;
    puff.start = spacing * float(i);
    puff.length = 0.18f;
    puff.highCut = 1800.f;
    puff.highCutEnd = 700.f;
    puff.lowCut = 150.f;
    puff.env = {0.01f, 0.06f, 0.06f};
    puff.seed = seed + uint32_t(i);
    b.Add(puff);
    Tone grunt;
    grunt.start = puff.start;
    grunt.length = 0.15f;
    grunt.pitch = {140.f, 95.f};
    grunt.partials = Harmonics(6, 1.2f);
    grunt.env = {0.01f, 0.05f, 0.05f};
    grunt.gain = 0.4f;
    b.Add(grunt);
  }
  return b.Take();
}

/// High squeaks: a small animal's cry.
std::vector<float> Squeal(float pitch, int cries, float spacing) {
  Buffer b(spacing * float(cries) + 0.3f, false);
  for (int i = 0; i < cries; ++i) {
    Tone cry;
    cry.start = spacing * float(i);
    cry.length = spacing * 0.8f;
    cry.pitch = {pitch, pitch * 1.25f, pitch * 0.8f};
    cry.partials = {{1.f, 1.f}, {2.f, 0.3f}, {3.f, 0.1f}};
    cry.vibratoRate = 18.f;
    cry.vibratoDepth = 0.04f;
    cry.env = {0.015f, 0.f, spacing * 0.3f};
    cry.gain = 1.f - 0.2f * float(i);
    b.Add(cry);
  }
  return b.Take();
}

// [SECTION] Water

std::vector<float> Splash(float length, float size, uint32_t seed) {
  Buffer b(length, false);
  Noise body;
  body.length = length;
  body.highCut = 6000.f * size;
  body.highCutEnd = 500.f;
  body.lowCut = 180.f;
  body.env = {0.004f, length * 0.25f, length * 0.3f};
  body.seed = seed;
  b.Add(body);
  Rng rng(seed * 7u + 3u);
  for (int i = 0; i < 7; ++i) {
    Tone drop;
    drop.start = rng.Range(0.05f, length * 0.7f);
    drop.length = 0.05f;
    const float f = rng.Range(700.f, 1900.f);
    drop.pitch = {f, f * 1.8f};
    drop.env = {0.003f, 0.015f, 0.02f};
    drop.gain = 0.35f;
    b.Add(drop);
  }
  return b.Take();
}

/// Tongue laps at a water's edge, as a seamless loop.
std::vector<float> Laps(float length, int laps, uint32_t seed) {
  Buffer b(length, true);
  Rng rng(seed);
  const float spacing = length / float(laps);
  for (int i = 0; i < laps; ++i) {
    const float at = spacing * float(i) + rng.Range(0.f, spacing * 0.15f);
    Tone blip;
    blip.start = at;
    blip.length = 0.09f;
    const float f = rng.Range(280.f, 360.f);
    blip.pitch = {f, f * 2.4f};
    blip.partials = Soft();
    blip.env = {0.004f, 0.03f, 0.03f};
    b.Add(blip);
    Noise slurp;
    slurp.start = at + 0.01f;
    slurp.length = 0.08f;
    slurp.highCut = 2400.f;
    slurp.lowCut = 400.f;
    slurp.env = {0.005f, 0.03f, 0.03f};
    slurp.gain = 0.5f;
    slurp.seed = seed + uint32_t(i) * 13u;
    b.Add(slurp);
  }
  return b.Take();
}

/// Paddling strokes through water, as a seamless loop.
std::vector<float> Paddling(float length, int strokes) {
  Buffer b(length, true);
  const float spacing = length / float(strokes);
  for (int i = 0; i < strokes; ++i) {
    Noise stroke;
    stroke.start = spacing * float(i);
    stroke.length = spacing * 0.9f;
    stroke.highCut = 500.f;
    stroke.highCutEnd = 1800.f;
    stroke.lowCut = 150.f;
    stroke.env = {spacing * 0.45f, 0.f, spacing * 0.4f};
    stroke.seed = 300u + uint32_t(i);
    b.Add(stroke);
    Tone bubble;
    bubble.start = stroke.start + spacing * 0.5f;
    bubble.length = 0.06f;
    bubble.pitch = {500.f + 90.f * float(i), 950.f + 90.f * float(i)};
    bubble.env = {0.004f, 0.02f, 0.02f};
    bubble.gain = 0.25f;
    b.Add(bubble);
  }
  return b.Take();
}

// [SECTION] Bodies and things

/// Paw falls: a low thud with a scuff of dirt each, as a seamless loop.
std::vector<float> Footsteps(float length, const std::vector<float>& steps, uint32_t seed) {
  Buffer b(length, true);
  Rng rng(seed);
  for (float at : steps) {
    Tone thud;
    thud.start = at * length;
    thud.length = 0.11f;
    const float f = rng.Range(95.f, 125.f);
    thud.pitch = {f, 45.f};
    thud.env = {0.003f, 0.035f, 0.03f};
    thud.gain = rng.Range(0.8f, 1.f);
    b.Add(thud);
    Noise scuff;
    scuff.start = thud.start;
    scuff.length = 0.08f;
    scuff.highCut = 1400.f;
    scuff.highCutEnd = 600.f;
    scuff.lowCut = 200.f;
    scuff.env = {0.002f, 0.025f, 0.03f};
    scuff.gain = 0.6f;
    scuff.seed = rng.NextBits();
    b.Add(scuff);
  }
  return b.Take();
}

/// Crunching chews, as a seamless loop when `loop`.
std::vector<float> Chewing(float length, int chews, bool loop, uint32_t seed) {
  Buffer b(length, loop);
  Rng rng(seed);
  const float spacing = length / float(chews);
  for (int i = 0; i < chews; ++i) {
    Noise crunch;
    crunch.start = spacing * float(i) + rng.Range(0.f, 0.03f);
    crunch.length = spacing * 0.6f;
    crunch.highCut = 3500.f;
    crunch.lowCut = 350.f;
    crunch.tremoloRate = 60.f;
    crunch.tremoloDepth = 0.8f;
    crunch.env = {0.005f, spacing * 0.2f, spacing * 0.2f};
    crunch.seed = rng.NextBits();
    b.Add(crunch);
    Tone jaw;
    jaw.start = crunch.start;
    jaw.length = 0.09f;
    jaw.pitch = {150.f, 80.f};
    jaw.env = {0.004f, 0.03f, 0.03f};
    jaw.gain = 0.5f;
    b.Add(jaw);
  }
  return b.Take();
}

/// A knock on something hollow: wood, a log, a lid.
std::vector<float> Knock(float pitch, int knocks, float spacing) {
  Buffer b(spacing * float(knocks) + 0.3f, false);
  for (int i = 0; i < knocks; ++i) {
    Tone wood;
    wood.start = spacing * float(i);
    wood.length = 0.25f;
    wood.pitch = {pitch};
    wood.partials = {{1.f, 1.f}, {2.3f, 0.5f}, {4.1f, 0.25f}};
    wood.env = {0.001f, 0.045f, 0.05f};
    b.Add(wood);
    Noise tap;
    tap.start = wood.start;
    tap.length = 0.03f;
    tap.highCut = 5000.f;
    tap.lowCut = 1000.f;
    tap.env = {0.001f, 0.008f, 0.01f};
    tap.gain = 0.6f;
    tap.seed = 90u + uint32_t(i);
    b.Add(tap);
  }
  return b.Take();
}

/// A low soft impact: something set down on the ground.
std::vector<float> Thud(float pitch, float rustle, uint32_t seed) {
  Buffer b(0.45f, false);
  Noise leaves;
  leaves.length = 0.3f;
  leaves.highCut = 4500.f;
  leaves.lowCut = 800.f;
  leaves.tremoloRate = 40.f;
  leaves.tremoloDepth = 0.6f;
  leaves.env = {0.03f, 0.f, 0.15f};
  leaves.gain = rustle;
  leaves.seed = seed;
  b.Add(leaves);
  Tone hit;
  hit.start = 0.06f;
  hit.length = 0.2f;
  hit.pitch = {pitch, pitch * 0.45f};
  hit.partials = Soft();
  hit.env = {0.003f, 0.06f, 0.05f};
  b.Add(hit);
  return b.Take();
}

/// A swallow: a falling bubbly tone over a wet click.
std::vector<float> Gulp() {
  Buffer b(0.4f, false);
  Tone swallow;
  swallow.length = 0.28f;
  swallow.pitch = {420.f, 180.f, 120.f};
  swallow.partials = Soft();
  swallow.env = {0.01f, 0.f, 0.12f};
  b.Add(swallow);
  Noise wet;
  wet.start = 0.02f;
  wet.length = 0.1f;
  wet.highCut = 2500.f;
  wet.lowCut = 300.f;
  wet.env = {0.003f, 0.03f, 0.04f};
  wet.gain = 0.4f;
  wet.seed = 17;
  b.Add(wet);
  return b.Take();
}

/// A swish of air with a grunt: leaving the ground.
std::vector<float> JumpSound() {
  Buffer b(0.5f, false);
  Noise whoosh;
  whoosh.length = 0.45f;
  whoosh.highCut = 600.f;
  whoosh.highCutEnd = 3200.f;
  whoosh.lowCut = 250.f;
  whoosh.env = {0.15f, 0.f, 0.2f};
  whoosh.seed = 5;
  b.Add(whoosh);
  Tone grunt;
  grunt.length = 0.16f;
  grunt.pitch = {170.f, 120.f};
  grunt.partials = Harmonics(8, 1.1f);
  grunt.env = {0.01f, 0.05f, 0.05f};
  grunt.gain = 0.6f;
  b.Add(grunt);
  return b.Take();
}

/// A page turning: a bright sweeping rustle.
std::vector<float> PageTurn() {
  Buffer b(0.6f, false);
  Noise page;
  page.length = 0.45f;
  page.highCut = 1800.f;
  page.highCutEnd = 7000.f;
  page.lowCut = 1200.f;
  page.tremoloRate = 25.f;
  page.tremoloDepth = 0.5f;
  page.env = {0.08f, 0.f, 0.2f};
  page.seed = 77;
  b.Add(page);
  Noise flop;
  flop.start = 0.42f;
  flop.length = 0.12f;
  flop.highCut = 1500.f;
  flop.lowCut = 200.f;
  flop.env = {0.003f, 0.03f, 0.04f};
  flop.gain = 0.7f;
  flop.seed = 78;
  b.Add(flop);
  return b.Take();
}

/// A slow creak of a hinge, then a bright chime from inside.
std::vector<float> ChestOpen() {
  Buffer b(1.4f, false);
  Tone creak;
  creak.length = 0.6f;
  creak.pitch = {210.f, 260.f, 190.f, 240.f};
  creak.partials = Harmonics(14, 0.7f);
  creak.tremoloRate = 45.f;
  creak.tremoloDepth = 0.9f;
  creak.env = {0.05f, 0.f, 0.15f};
  creak.gain = 0.5f;
  b.Add(creak);
  for (int i = 0; i < 3; ++i) {
    Tone chime;
    chime.start = 0.55f + 0.08f * float(i);
    chime.length = 0.8f;
    chime.pitch = {Semitones(1046.5f, float(i * 4))};
    chime.partials = Bell();
    chime.env = {0.003f, 0.25f, 0.2f};
    chime.gain = 0.5f;
    b.Add(chime);
  }
  return b.Take();
}

/// Bubbles rising in a bottle.
std::vector<float> Bubbles(int count, float length, uint32_t seed) {
  Buffer b(length, false);
  Rng rng(seed);
  for (int i = 0; i < count; ++i) {
    Tone bubble;
    bubble.start = rng.Range(0.f, length - 0.12f);
    bubble.length = rng.Range(0.05f, 0.1f);
    const float f = rng.Range(350.f, 900.f);
    bubble.pitch = {f, f * 2.f};
    bubble.env = {0.003f, 0.025f, 0.02f};
    bubble.gain = rng.Range(0.5f, 1.f);
    b.Add(bubble);
  }
  return b.Take();
}

/// A springy pop: pitch bounces down and up.
std::vector<float> Boing(float pitch) {
  Buffer b(0.5f, false);
  Tone spring;
  spring.length = 0.45f;
  spring.pitch = {pitch * 2.f, pitch, pitch * 1.5f, pitch, pitch * 1.25f};
  spring.partials = Soft();
  spring.vibratoRate = 12.f;
  spring.vibratoDepth = 0.05f;
  spring.env = {0.005f, 0.15f, 0.1f};
  b.Add(spring);
  Noise pop;
  pop.length = 0.03f;
  pop.highCut = 5000.f;
  pop.lowCut = 600.f;
  pop.env = {0.001f, 0.006f, 0.01f};
  pop.gain = 0.6f;
  pop.seed = 8;
  b.Add(pop);
  return b.Take();
}

// [SECTION] Tunes

struct Note {
  float semis;  // from the root
  float beats;
};

struct Chime {
  float root;
  std::vector<float> semis;
  float spacing;  // seconds between notes
  float ring;     // decay time constant
  Partials partials = Bell();
};

/// Struck notes one after the other, each left to ring.
std::vector<float> Chimes(const Chime& c) {
  const float length = c.spacing * float(c.semis.size()) + c.ring * 4.f;
  Buffer b(length, false);
  for (size_t i = 0; i < c.semis.size(); ++i) {
    Tone bell;
    bell.start = c.spacing * float(i);
    bell.length = c.ring * 4.f;
    bell.pitch = {Semitones(c.root, c.semis[i])};
    bell.partials = c.partials;
    bell.env = {0.003f, c.ring, c.ring};
    b.Add(bell);
  }
  return b.Take();
}

struct Fanfare {
  float root;
  float bpm;
  std::vector<Note> melody;
  float harmony = 0.f;  // semitones below the melody of a second voice; 0 for none
  bool drum = true;
  Partials partials = Harmonics(7, 1.3f);
  bool loop = false;  // trailing ring folds back onto the start
};

/// Brassy notes in sequence, held ones with vibrato, over a drum hit.
std::vector<float> Brass(const Fanfare& f) {
  const float beat = 60.f / f.bpm;
  float beats = 0.f;
  for (const Note& n : f.melody) beats += n.beats;
  Buffer b(beats * beat + (f.loop ? 0.f : 0.4f), f.loop);
  float at = 0.f;
  for (const Note& n : f.melody) {
    const float length = n.beats * beat;
    for (int voice = 0; voice < (f.harmony > 0.f ? 2 : 1); ++voice) {
      Tone horn;
      horn.start = at;
      horn.length = length * 0.95f;
      horn.pitch = {Semitones(f.root, n.semis - (voice == 1 ? f.harmony : 0.f))};
      horn.partials = f.partials;
      if (n.beats >= 1.f) {
        horn.vibratoRate = 5.5f;
        horn.vibratoDepth = 0.006f;
      }
      horn.env = {0.02f, 0.f, std::min(0.12f, length * 0.4f)};
      horn.gain = voice == 0 ? 1.f : 0.55f;
      b.Add(horn);
    }
    at += length;
  }
  if (f.drum) {
    Tone boom;
    boom.length = 0.5f;
    boom.pitch = {110.f, 55.f};
    boom.env = {0.002f, 0.15f, 0.1f};
    boom.gain = 1.2f;
    b.Add(boom);
    Noise skin;
    skin.length = 0.15f;
    skin.highCut = 2000.f;
    skin.lowCut = 100.f;
    skin.env = {0.002f, 0.04f, 0.05f};
    skin.gain = 0.6f;
    skin.seed = 12;
    b.Add(skin);
  }
  return b.Take();
}

/// Evenly spaced beeps; the warning of an empty energy bar.
std::vector<float> Beeps(float pitch, int count, float on, float off) {
  Buffer b((on + off) * float(count), false);
  for (int i = 0; i < count; ++i) {
    Tone beep;
    beep.start = (on + off) * float(i);
    beep.length = on;
    beep.pitch = {pitch * (i % 2 == 0 ? 1.f : 0.84f)};
    beep.partials = Hollow(7);
    beep.env = {0.005f, 0.f, 0.02f};
    b.Add(beep);
  }
  return b.Take();
}

/// A glittering cloud of high bell notes, rising (`rise` > 0) or falling in pitch.
std::vector<float> Sparkle(float root, float length, float rise, int notes, uint32_t seed) {
  Buffer b(length + 0.5f, false);
  Rng rng(seed);
  for (int i = 0; i < notes; ++i) {
    const float p = float(i) / float(notes);
    Tone glint;
    glint.start = p * length;
    glint.length = 0.5f;
    glint.pitch = {Semitones(root, rise * p * 12.f + float(rng.Below(5)) * 2.f)};
    glint.partials = Bell();
    glint.env = {0.002f, 0.1f, 0.1f};
    glint.gain = rng.Range(0.4f, 0.8f);
    b.Add(glint);
  }
  Noise shimmer;
  shimmer.length = length;
  shimmer.highCut = 9000.f;
  shimmer.lowCut = 4000.f;
  shimmer.env = {length * 0.3f, 0.f, length * 0.5f};
  shimmer.gain = 0.2f;
  shimmer.seed = seed + 1u;
  b.Add(shimmer);
  return b.Take();
}

/// A rising or falling swept tone with a fizz: magic, upgrades.
std::vector<float> Sweep(float from, float to, float length, Partials partials, float fizz) {
  Buffer b(length, false);
  Tone sweep;
  sweep.length = length;
  sweep.pitch = {from, to};
  sweep.partials = std::move(partials);
  sweep.vibratoRate = 9.f;
  sweep.vibratoDepth = 0.015f;
  sweep.env = {0.03f, 0.f, length * 0.4f};
  b.Add(sweep);
  Noise air;
  air.length = length;
  air.highCut = 2000.f;
  air.highCutEnd = 8000.f;
  air.lowCut = 900.f;
  air.env = {length * 0.4f, 0.f, length * 0.4f};
  air.gain = fizz;
  air.seed = 33;
  b.Add(air);
  return b.Take();
}

/// Tiny clicks of the interface.
std::vector<float> Click(float pitch, float length) {
  Buffer b(length, false);
  Tone tick;
  tick.length = length;
  tick.pitch = {pitch, pitch * 0.8f};
  tick.partials = Soft();
  tick.env = {0.001f, length * 0.25f, length * 0.3f};
  b.Add(tick);
  Noise edge;
  edge.length = 0.012f;
  edge.highCut = 7000.f;
  edge.lowCut = 2000.f;
  edge.env = {0.0005f, 0.003f, 0.004f};
  edge.gain = 0.5f;
  edge.seed = static_cast<uint32_t>(pitch);
  b.Add(edge);
  return b.Take();
}

/// Low clustered brass and a noise hit: danger appears.
std::vector<float> Stinger(float root, float length, uint32_t seed) {
  Buffer b(length, false);
  for (float semis : {0.f, 1.f, 6.f}) {
    Tone brass;
    brass.length = length;
    brass.pitch = {Semitones(root, semis), Semitones(root, semis - 1.f)};
    brass.partials = Harmonics(9, 1.1f);
    brass.vibratoRate = 4.f;
    brass.vibratoDepth = 0.01f;
    brass.env = {0.02f, length * 0.5f, length * 0.3f};
    brass.gain = 0.5f;
    b.Add(brass);
  }
  Noise hit;
  hit.length = 0.4f;
  hit.highCut = 3000.f;
  hit.highCutEnd = 300.f;
  hit.lowCut = 60.f;
  hit.env = {0.002f, 0.1f, 0.1f};
  hit.seed = seed;
  b.Add(hit);
  return b.Take();
}

/// Two alternating horn notes: an alarm.
std::vector<float> Alarm(float low, float high, int calls, float each) {
  Buffer b(each * float(calls), false);
  for (int i = 0; i < calls; ++i) {
    Tone horn;
    horn.start = each * float(i);
    horn.length = each * 0.92f;
    horn.pitch = {i % 2 == 0 ? low : high};
    horn.partials = Harmonics(8, 1.f);
    horn.env = {0.03f, 0.f, 0.06f};
    b.Add(horn);
  }
  return b.Take();
}

/// Water drips in a hollow with a deep drone, as a seamless loop.
std::vector<float> CaveAmbience() {
  Buffer b(12.f, true);
  Tone drone;
  drone.length = b.seconds();
  drone.pitch = {b.Periodic(55.f)};
  drone.partials = Soft();
  drone.env = {0.f, 0.f, 0.f};
  drone.gain = 0.35f;
  b.Add(drone);
  Tone hum;
  hum.length = b.seconds();
  hum.pitch = {b.Periodic(82.5f)};
  hum.env = {0.f, 0.f, 0.f};
  hum.tremoloRate = 1.f / b.seconds() * 3.f;
  hum.tremoloDepth = 0.6f;
  hum.gain = 0.2f;
  b.Add(hum);
  Rng rng(2024);
  for (int i = 0; i < 14; ++i) {
    const float at = rng.Range(0.f, b.seconds());
    const float f = rng.Range(900.f, 1700.f);
    for (int echo = 0; echo < 3; ++echo) {
      Tone drip;
      drip.start = at + 0.23f * float(echo);
      drip.length = 0.12f;
      drip.pitch = {f, f * 1.9f};
      drip.env = {0.002f, 0.03f, 0.04f};
      drip.gain = 0.5f / float(1 + echo * 2);
      b.Add(drip);
    }
  }
  return b.Take();
}

// [SECTION] Music

struct MusicStyle {
  uint32_t seed;
  float bpm;
  int bars;
  float root;  // Hz of the key's tonic in the lead's octave
  std::array<int, 7> scale;
  std::vector<int> chords;  // scale degree of each bar's chord, repeating
  Partials lead;
  float rest;  // chance that an eighth is silent
  float leadGain;
  float padGain;
  bool stars;  // high bell notes between the phrases (the night's)
};

float ScaleNote(const MusicStyle& s, int degree) {
  const int octave = degree >= 0 ? degree / 7 : -((-degree + 6) / 7);
  const int step = degree - octave * 7;
  return Semitones(s.root, float(octave * 12 + s.scale[static_cast<size_t>(step)]));
}

/// A generated tune over a pad that swells through each bar's chord, a bass and a drone.
/// Everything is written in continuous time into a wrapping buffer a whole number of bars long,
/// so the track loops without a seam.
std::vector<float> Music(const MusicStyle& s) {
  const float beat = 60.f / s.bpm;
  const float bar = beat * 4.f;
  Buffer b(bar * float(s.bars), true);
  Rng rng(s.seed);

  Tone drone;
  drone.length = b.seconds();
  drone.pitch = {b.Periodic(s.root / 4.f)};
  drone.partials = {{1.f, 1.f}, {2.f, 0.25f}};
  drone.env = {0.f, 0.f, 0.f};
  drone.gain = 0.12f;
  b.Add(drone);

  // Pad chords, bass notes and lead notes recur through a track: each distinct one is rendered
  // once and mixed in wherever it plays.
  std::map<std::pair<int, int>, std::vector<float>> stamps;
  auto play = [&](int voice, int key, float start, float length, auto&& build) {
    std::vector<float>& stamp = stamps[{voice, key}];
    if (stamp.empty()) {
      Buffer one(length, false);
      build(one);
      stamp = one.TakeRaw();
    }
    b.Mix(stamp, start);
  };

  int degree = 7;
  for (int barIndex = 0; barIndex < s.bars; ++barIndex) {
    const int chord = s.chords[static_cast<size_t>(barIndex) % s.chords.size()];
    const float barStart = bar * float(barIndex);
    play(0, chord, barStart - bar * 0.25f, bar * 1.5f, [&](Buffer& pads) {
      for (int third = 0; third < 3; ++third) {
        Tone pad;
        pad.length = bar * 1.5f;
        pad.pitch = {ScaleNote(s, chord + third * 2 - 7) / (third == 0 ? 2.f : 1.f)};
        pad.partials = {{1.f, 1.f}, {2.f, 0.2f}};
        pad.vibratoRate = 0.3f + 0.1f * float(third);
        pad.vibratoDepth = 0.003f;
        pad.env = {bar * 0.5f, 0.f, bar * 0.6f};
        pad.gain = s.padGain;
        pads.Add(pad);
      }
    });
    for (int half = 0; half < 2; ++half) {
      const int root = chord - 14 + (half == 1 && rng.Below(2) == 0 ? 4 : 0);
      play(1, root, barStart + bar * 0.5f * float(half), bar * 0.5f, [&](Buffer& out) {
        Tone bass;
        bass.length = bar * 0.5f;
        bass.pitch = {ScaleNote(s, root)};
        bass.partials = Soft();
        bass.env = {0.01f, beat * 0.9f, beat * 0.3f};
        bass.gain = 0.55f;
        out.Add(bass);
      });
    }
    // The lead walks the scale by small steps and lands on the chord at the start of a bar.
    for (int eighth = 0; eighth < 8;) {
      const int span = 1 + rng.Below(eighth % 2 == 0 ? 3 : 1);
      const bool downbeat = eighth == 0;
      if (!downbeat && rng.Range(0.f, 1.f) < s.rest) {
        eighth += span;
        continue;
      }
      if (downbeat) {
        degree = chord + 7 + 2 * rng.Below(3);
      } else {
        degree = std::clamp(degree + rng.Below(5) - 2, 3, 13);
      }
      const float length = beat * 0.5f * float(span) * 1.4f;
      play(2, degree * 8 + span, barStart + beat * 0.5f * float(eighth), length, [&](Buffer& out) {
        Tone note;
        note.length = length;
        note.pitch = {ScaleNote(s, degree)};
        note.partials = s.lead;
        note.vibratoRate = 5.f;
        note.vibratoDepth = span > 1 ? 0.004f : 0.f;
        note.env = {0.012f, beat * 0.6f, beat * 0.25f};
        note.gain = s.leadGain;
        out.Add(note);
      });
      eighth += span;
    }
    if (s.stars && barIndex % 2 == 1) {
      Tone star;
      star.start = barStart + beat * (2.5f + float(rng.Below(3)) * 0.5f);
      star.length = bar;
      star.pitch = {ScaleNote(s, chord + 21 + 2 * rng.Below(3))};
      star.partials = Bell();
      star.env = {0.003f, beat * 1.2f, beat};
      star.gain = 0.18f;
      b.Add(star);
    }
  }
  return b.Take();
}

constexpr std::array<int, 7> kMajor = {0, 2, 4, 5, 7, 9, 11};
constexpr std::array<int, 7> kMixolydian = {0, 2, 4, 5, 7, 9, 10};
constexpr std::array<int, 7> kLydian = {0, 2, 4, 6, 7, 9, 11};
constexpr std::array<int, 7> kMinor = {0, 2, 3, 5, 7, 8, 10};

// [SECTION] The bank

struct Recipe {
  SoundBankEntry entry;
  std::function<std::vector<float>()> make;
};

const std::vector<Recipe>& Recipes() {
  using K = SoundKind;
  static const std::vector<Recipe> recipes = {
      // Music.
      {{"Music_Day1", K::kMusic},
       [] {
         return Music({101,
                       100.f,
                       12,
                       392.f,
                       kMajor,
                       {0, 4, 5, 3},
                       Harmonics(4, 1.6f),
                       0.3f,
                       0.32f,
                       0.1f,
                       false});
       }},
      {{"Music_Day2", K::kMusic},
       [] {
         return Music({202,
                       112.f,
                       14,
                       440.f,
                       kMixolydian,
                       {0, 3, 6, 0, 4, 3, 0},
                       {{1.f, 1.f}, {3.f, 0.3f}, {5.f, 0.1f}},
                       0.2f,
                       0.28f,
                       0.09f,
                       false});
       }},
      {{"Music_Day3", K::kMusic},
       [] {
         return Music(
             {303, 88.f, 10, 349.2f, kLydian, {0, 1, 5, 4, 0}, Bell(), 0.35f, 0.3f, 0.1f, false});
       }},
      {{"Music_Night", K::kMusic},
       [] {
         return Music(
             {404, 66.f, 8, 293.7f, kMinor, {0, 5, 2, 6}, Soft(), 0.55f, 0.22f, 0.13f, true});
       }},
      {{"Cave_Ambience", K::kMusic}, [] { return CaveAmbience(); }},

      // Session events.
      {{"Battle_Start", K::kEffect},
       [] {
         return Brass({261.6f, 140.f, {{0, 0.5f}, {0, 0.5f}, {7, 1.f}, {5, 0.5f}, {7, 2.f}}, 5.f});
       }},
      {{"Game_Over", K::kEffect},
       [] {
         return Brass({220.f, 70.f, {{7, 1.f}, {6, 1.f}, {3, 1.f}, {0, 3.f}}, 0.f, true, Soft()});
       }},
      {{"Boss_Appear", K::kEffect}, [] { return Stinger(73.4f, 2.2f, 61); }},
      {{"Level_Up", K::kEffect},
       [] {
         return Chimes({523.3f, {0, 4, 7, 12, 16, 19, 24}, 0.07f, 0.25f});
       }},
      {{"Boss_Defeat", K::kEffect},
       [] {
         return Brass({293.7f, 130.f, {{0, 0.5f}, {4, 0.5f}, {7, 0.5f}, {12, 2.5f}}, 3.f});
       }},
      {{"Clan_Boss_Defeat", K::kEffect},
       [] {
         return Brass(
             {329.6f, 120.f, {{7, 0.5f}, {5, 0.5f}, {4, 0.5f}, {5, 0.5f}, {12, 2.f}}, 4.f});
       }},
      {{"All_Bosses_Defeat", K::kEffect},
       [] {
         return Brass({261.6f,
                       110.f,
                       {{0, 0.5f}, {4, 0.5f}, {7, 0.5f}, {12, 1.f}, {7, 0.5f}, {12, 3.f}},
                       4.f});
       }},
      {{"All_Super_Bosses_Defeat", K::kEffect},
       [] {
         return Brass({196.f,
                       100.f,
                       {{0, 1.f}, {7, 1.f}, {12, 0.5f}, {14, 0.5f}, {16, 1.f}, {19, 3.f}},
                       7.f});
       }},
      {{"Game_Won", K::kLoop},
       [] {
         return Brass({349.2f,
                       120.f,
                       {{0, 0.5f}, {4, 0.5f}, {7, 0.5f}, {9, 0.5f}, {7, 1.f}, {12, 1.f}},
                       3.f,
                       false,
                       Harmonics(6, 1.4f),
                       true});
       }},
      {{"Part_Complete", K::kEffect},
       [] {
         return Chimes({659.3f, {0, 7, 12}, 0.18f, 0.35f});
       }},
      {{"Invasion", K::kEffect}, [] { return Alarm(233.1f, 311.1f, 6, 0.35f); }},
      {{"Story_Part_Complete", K::kEffect},
       [] {
         return Brass({246.9f,
                       90.f,
                       {{0, 1.f}, {5, 1.f}, {9, 1.f}, {12, 3.f}},
                       5.f,
                       true,
                       Harmonics(5, 1.8f)});
       }},
      {{"Cub_Born", K::kEffect},
       [] {
         return Chimes({784.f, {0, 4, 7, 4, 12}, 0.3f, 0.4f, {{1.f, 1.f}, {4.f, 0.15f}}});
       }},
      {{"Ambush", K::kEffect}, [] { return Stinger(98.f, 1.4f, 62); }},
      {{"Cub_Play", K::kEffect}, [] { return Squeal(880.f, 4, 0.16f); }},
      {{"Magic_Item", K::kEffect}, [] { return Sparkle(1318.5f, 0.8f, 1.f, 12, 71); }},
      {{"Book", K::kEffect}, [] { return PageTurn(); }},
      {{"Potion", K::kEffect}, [] { return Bubbles(14, 0.9f, 81); }},
      {{"Chest", K::kEffect}, [] { return ChestOpen(); }},
      {{"Nymph", K::kEffect}, [] { return Sparkle(1760.f, 1.4f, -0.5f, 18, 91); }},
      {{"Craft", K::kEffect},
       [] {
         return Chimes({1174.7f, {0, 5}, 0.06f, 0.12f, Hollow(5)});
       }},
      {{"Gem_Found", K::kEffect},
       [] {
         return Chimes({1568.f, {0, 7, 12, 19}, 0.05f, 0.3f});
       }},
      {{"Wizard", K::kEffect}, [] { return Sweep(180.f, 900.f, 1.2f, Harmonics(6, 1.2f), 0.6f); }},
      {{"Multiplayer_Win", K::kEffect},
       [] {
         return Brass({392.f, 150.f, {{0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {4, 0.5f}, {7, 2.f}}, 4.f});
       }},
      {{"Multiplayer_Lose", K::kEffect},
       [] {
         return Brass(
             {196.f, 90.f, {{3, 1.f}, {2, 1.f}, {1, 1.f}, {0, 2.f}}, 0.f, false, Hollow(7)});
       }},
      {{"Upgrade", K::kEffect}, [] { return Sweep(300.f, 1200.f, 0.6f, Soft(), 0.3f); }},
      {{"Question_Mark", K::kEffect},
       [] {
         return Chimes({987.8f, {0, 12}, 0.09f, 0.08f, Pure()});
       }},

      // Sounds on persistent sources.
      {{"Eat", K::kEffect}, [] { return Chewing(0.9f, 3, false, 111); }},
      {{"Low_Energy", K::kEffect}, [] { return Beeps(880.f, 4, 0.12f, 0.1f); }},
      {{"Task", K::kEffect},
       [] {
         return Chimes({587.3f, {0, 4}, 0.15f, 0.3f});
       }},
      {{"Log_Touch", K::kEffect}, [] { return Knock(180.f, 2, 0.14f); }},
      {{"Drink", K::kLoop}, [] { return Laps(1.5f, 5, 121); }},
      {{"Boss_Attack", K::kEffect},
       [] {
         return Roar({{70.f, 95.f, 60.f}, 1.6f, 19.f, 0.9f, 900.f, 131});
       }},
      {{"Mushroom", K::kEffect}, [] { return Boing(330.f); }},
      {{"Invincibility", K::kEffect}, [] { return Sweep(440.f, 1760.f, 1.4f, Bell(), 0.4f); }},
      {{"Health_Recharge", K::kEffect},
       [] {
         return Chimes({440.f, {0, 2, 4, 7, 9, 12}, 0.1f, 0.2f, Soft()});
       }},
      {{"Call_Roar", K::kEffect},
       [] {
         return Roar({{110.f, 160.f, 150.f, 90.f}, 2.f, 24.f, 0.6f, 1500.f, 141});
       }},
      {{"Call_Howl", K::kEffect}, [] { return Howl(330.f, 2.4f); }},
      {{"Call_Growl", K::kEffect},
       [] {
         return Roar({{75.f, 85.f, 70.f}, 1.8f, 14.f, 0.8f, 700.f, 142});
       }},
      {{"Call_Chuff", K::kEffect}, [] { return Chuff(4, 0.28f, 143); }},
      {{"Clan_Found", K::kEffect},
       [] {
         return Brass({293.7f, 80.f, {{0, 1.f}, {7, 2.f}}, 0.f, false, Harmonics(6, 1.5f)});
       }},
      {{"Button", K::kEffect}, [] { return Click(1500.f, 0.06f); }},
      {{"Quest", K::kEffect},
       [] {
         return Chimes({880.f, {0, 4, 7}, 0.1f, 0.25f});
       }},
      {{"Food_Eaten", K::kEffect}, [] { return Gulp(); }},
      {{"New_Quest", K::kEffect},
       [] {
         return Chimes({698.5f, {0, 5, 9}, 0.12f, 0.3f, Soft()});
       }},
      {{"Item_Purchase", K::kEffect},
       [] {
         return Chimes({1975.5f, {0, 5}, 0.08f, 0.2f, Hollow(3)});
       }},

      // The big cat.
      {{"Player_Roar1", K::kEffect},
       [] {
         return Roar({{120.f, 170.f, 110.f}, 1.5f, 26.f, 0.6f, 1400.f, 201});
       }},
      {{"Player_Roar2", K::kEffect},
       [] {
         return Roar({{140.f, 190.f, 160.f, 100.f}, 1.8f, 22.f, 0.5f, 1800.f, 202});
       }},
      {{"Player_Roar3", K::kEffect},
       [] {
         return Roar({{100.f, 150.f, 85.f}, 1.3f, 30.f, 0.75f, 1200.f, 203});
       }},
      {{"Player_Attack1", K::kEffect}, [] { return Bite(160.f, 0.45f, 211); }},
      {{"Player_Attack2", K::kEffect}, [] { return Bite(210.f, 0.35f, 212); }},
      {{"Player_Attack3", K::kEffect}, [] { return Bite(130.f, 0.55f, 213); }},
      {{"Player_Chuff", K::kEffect}, [] { return Chuff(3, 0.3f, 221); }},
      {{"Player_Growl", K::kEffect},
       [] {
         return Roar({{90.f, 100.f, 80.f}, 1.2f, 17.f, 0.7f, 800.f, 222});
       }},
      {{"Player_Run", K::kLoop},
       [] {
         return Footsteps(0.8f, {0.f, 0.12f, 0.5f, 0.62f}, 231);
       }},
      {{"Player_Swim", K::kLoop}, [] { return Paddling(2.4f, 4); }},
      {{"Player_Death", K::kEffect},
       [] {
         return Roar({{150.f, 120.f, 70.f, 45.f}, 2.2f, 12.f, 0.9f, 1000.f, 241});
       }},
      {{"Player_Jump", K::kEffect}, [] { return JumpSound(); }},
      {{"Player_Eating", K::kLoop}, [] { return Chewing(1.2f, 4, true, 251); }},
      {{"Food_PickUp", K::kEffect}, [] { return Thud(220.f, 0.8f, 261); }},
      {{"Food_Drop", K::kEffect}, [] { return Thud(120.f, 0.3f, 262); }},

      // Creatures.
      {{"Rabbit_Squeal", K::kEffect}, [] { return Squeal(1400.f, 2, 0.22f); }},
      {{"Fawn_Bleat", K::kEffect}, [] { return Howl(520.f, 0.7f); }},
      {{"Wolf_Snarl", K::kEffect},
       [] {
         return Roar({{180.f, 220.f, 170.f}, 0.9f, 35.f, 0.8f, 2200.f, 301});
       }},
      {{"Wolf_Bite", K::kEffect}, [] { return Bite(240.f, 0.3f, 302); }},
      {{"Wolf_Yelp", K::kEffect}, [] { return Squeal(620.f, 3, 0.2f); }},
      {{"Bear_Roar", K::kEffect},
       [] {
         return Roar({{85.f, 120.f, 100.f, 65.f}, 1.9f, 16.f, 0.8f, 1100.f, 311});
       }},
      {{"Bear_Swipe", K::kEffect}, [] { return Bite(95.f, 0.6f, 312); }},
      {{"Bear_Groan", K::kEffect},
       [] {
         return Roar({{95.f, 80.f, 50.f}, 2.f, 10.f, 0.6f, 700.f, 313});
       }},
      {{"Fish_Splash", K::kEffect}, [] { return Splash(0.7f, 0.8f, 321); }},
  };
  return recipes;
}

}  // namespace

const std::vector<SoundBankEntry>& SoundBankEntries() {
  static const std::vector<SoundBankEntry> entries = [] {
    std::vector<SoundBankEntry> list;
    for (const Recipe& r : Recipes()) list.push_back(r.entry);
    return list;
  }();
  return entries;
}

void RegisterSoundBank() {
  for (const Recipe& r : Recipes()) {
    if (engine::AudioClips::Find(r.entry.name)) continue;
    engine::AudioClips::Register(
        engine::AudioClip::Create(std::string(r.entry.name), r.make(), kSoundBankSampleRate));
  }
}

std::shared_ptr<const engine::AudioClip> SoundBankClip(std::string_view name) {
  const auto& entries = SoundBankEntries();
  const bool known = std::any_of(entries.begin(), entries.end(),
                                 [&](const SoundBankEntry& e) { return e.name == name; });
  if (!known) {
    engine::Log::Error(kClass, "the sound bank has no clip \"" + std::string(name) + "\"");
    return nullptr;
  }
  if (auto clip = engine::AudioClips::Find(name)) return clip;
  RegisterSoundBank();
  return engine::AudioClips::Find(name);
}

}  // namespace world
