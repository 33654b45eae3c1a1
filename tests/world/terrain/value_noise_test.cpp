// Value noise: the same values for the same seed as the lattice was first defined, since the
// landscape and everything placed on it are made from them.

#include "world/terrain/value_noise.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

namespace world {
namespace {

// The lattice as first written: each corner hashes seed, octave, column and row on its own.
uint32_t Hash(uint32_t x) {
  x ^= x >> 16;
  x *= 0x7feb352du;
  x ^= x >> 15;
  x *= 0x846ca68bu;
  x ^= x >> 16;
  return x;
}

float Corner(uint32_t seed, int32_t x, int32_t z, uint32_t octave) {
  uint32_t h = Hash(seed ^ Hash(octave * 0x9e3779b9u));
  h = Hash(h ^ static_cast<uint32_t>(x));
  h = Hash(h ^ static_cast<uint32_t>(z) * 0x85ebca6bu);
  return static_cast<float>(h & 0xffffffu) / static_cast<float>(0xffffff);
}

float ReferenceOctave(uint32_t seed, float x, float z, uint32_t octave) {
  auto fade = [](float t) { return t * t * t * (t * (t * 6.f - 15.f) + 10.f); };
  auto lerp = [](float a, float b, float t) { return a + (b - a) * t; };
  const float fx = std::floor(x);
  const float fz = std::floor(z);
  const auto ix = static_cast<int32_t>(fx);
  const auto iz = static_cast<int32_t>(fz);
  const float tx = fade(x - fx);
  const float tz = fade(z - fz);
  const float a = lerp(Corner(seed, ix, iz, octave), Corner(seed, ix + 1, iz, octave), tx);
  const float b = lerp(Corner(seed, ix, iz + 1, octave), Corner(seed, ix + 1, iz + 1, octave), tx);
  return lerp(a, b, tz);
}

// Fbm and Ridged as documented, over the reference octaves (Ridged's lattices start at 101).
float ReferenceFractal(uint32_t seed, float x, float z, int octaves, bool ridged) {
  float sum = 0.f;
  float weight = 1.f;
  float total = 0.f;
  for (int o = 0; o < octaves; ++o) {
    const float v = ReferenceOctave(seed, x, z, static_cast<uint32_t>(o) + (ridged ? 101u : 0u));
    const float n = ridged ? 1.f - std::abs(2.f * v - 1.f) : v;
    sum += weight * (ridged ? n * n : n);
    total += weight;
    weight *= 0.5f;
    x *= 2.f;
    z *= 2.f;
  }
  return sum / total;
}

TEST(ValueNoiseTest, SamplesAreExactlyTheLatticeBlendAcrossSeedsSignsAndCells) {
  // Lattice points, cell middles, negative cells (floor, not truncation) and far coordinates.
  const float points[][2] = {{0.f, 0.f},      {1.f, 0.f},       {0.5f, 0.5f},   {-0.25f, 0.75f},
                             {-3.5f, -7.25f}, {12.1f, -0.001f}, {1e4f, 2.5e3f}, {-1e4f, 37.9f}};
  for (const uint32_t seed : {0u, 1u, 48611u, 0xffffffffu}) {
    const ValueNoise noise(seed);
    for (const auto& p : points) {
      SCOPED_TRACE(testing::Message() << "seed " << seed << " at " << p[0] << ", " << p[1]);
      const float got = noise.Sample(p[0], p[1]);
      EXPECT_EQ(got, ReferenceOctave(seed, p[0], p[1], 0));  // bit for bit, not nearly
      EXPECT_EQ(noise.Fbm(p[0], p[1], 5), ReferenceFractal(seed, p[0], p[1], 5, false));
      EXPECT_EQ(noise.Ridged(p[0], p[1], 4), ReferenceFractal(seed, p[0], p[1], 4, true));
      EXPECT_GE(got, 0.f);
      EXPECT_LE(got, 1.f);
    }
  }
  // At a lattice point the blend is that point's value.
  EXPECT_EQ(ValueNoise(7).Sample(3.f, -2.f), Corner(7, 3, -2, 0));
}

}  // namespace
}  // namespace world
