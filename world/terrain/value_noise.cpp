#include "world/terrain/value_noise.h"

#include <cmath>

namespace world {
namespace {

uint32_t Hash(uint32_t x) {
  x ^= x >> 16;
  x *= 0x7feb352du;
  x ^= x >> 15;
  x *= 0x846ca68bu;
  x ^= x >> 16;
  return x;
}

float Fade(float t) { return t * t * t * (t * (t * 6.f - 15.f) + 10.f); }

float Lerp(float a, float b, float t) { return a + (b - a) * t; }

}  // namespace

float ValueNoise::SampleOctave(float x, float z, uint32_t octave) const {
  const float fx = std::floor(x);
  const float fz = std::floor(z);
  const auto ix = static_cast<int32_t>(fx);
  const auto iz = static_cast<int32_t>(fz);
  const float tx = Fade(x - fx);
  const float tz = Fade(z - fz);
  // A lattice point's value hashes the seed with the octave, then its column, then its row;
  // the octave's and each column's part is made once for the four corners.
  const uint32_t base = Hash(seed_ ^ Hash(octave * 0x9e3779b9u));
  const uint32_t column0 = Hash(base ^ static_cast<uint32_t>(ix));
  const uint32_t column1 = Hash(base ^ static_cast<uint32_t>(ix + 1));
  auto corner = [](uint32_t column, int32_t row) {
    const uint32_t h = Hash(column ^ static_cast<uint32_t>(row) * 0x85ebca6bu);
    return static_cast<float>(h & 0xffffffu) / static_cast<float>(0xffffff);
  };
  const float a = Lerp(corner(column0, iz), corner(column1, iz), tx);
  const float b = Lerp(corner(column0, iz + 1), corner(column1, iz + 1), tx);
  return Lerp(a, b, tz);
}

float ValueNoise::Sample(float x, float z) const { return SampleOctave(x, z, 0); }

float ValueNoise::Fbm(float x, float z, int octaves, float lacunarity, float gain) const {
  float sum = 0.f;
  float weight = 1.f;
  float total = 0.f;
  for (int o = 0; o < octaves; ++o) {
    // Each octave on its own lattice, so their grid lines never line up.
    sum += weight * SampleOctave(x, z, static_cast<uint32_t>(o));
    total += weight;
    weight *= gain;
    x *= lacunarity;
    z *= lacunarity;
  }
  return total > 0.f ? sum / total : 0.f;
}

float ValueNoise::Ridged(float x, float z, int octaves, float lacunarity, float gain) const {
  float sum = 0.f;
  float weight = 1.f;
  float total = 0.f;
  for (int o = 0; o < octaves; ++o) {
    const float n = 1.f - std::abs(2.f * SampleOctave(x, z, static_cast<uint32_t>(o) + 101u) - 1.f);
    sum += weight * n * n;
    total += weight;
    weight *= gain;
    x *= lacunarity;
    z *= lacunarity;
  }
  return total > 0.f ? sum / total : 0.f;
}

}  // namespace world
