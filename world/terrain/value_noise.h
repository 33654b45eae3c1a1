#pragma once

#include <cstdint>

namespace world {

/// Smooth 2D value noise on a unit lattice, the same for the same seed on every machine.
class ValueNoise {
 public:
  explicit ValueNoise(uint32_t seed) : seed_(seed) {}

  /// In [0, 1]; lattice values blended with a quintic fade, so slopes are continuous.
  float Sample(float x, float z) const;
  /// Fractal sum of `octaves` samples, each at `lacunarity` times the frequency and `gain`
  /// times the weight of the one before; normalised to [0, 1].
  float Fbm(float x, float z, int octaves, float lacunarity = 2.f, float gain = 0.5f) const;
  /// Like Fbm but folded about the middle, so the highs form sharp crests (1 on a crest).
  float Ridged(float x, float z, int octaves, float lacunarity = 2.f, float gain = 0.5f) const;

 private:
  float SampleOctave(float x, float z, uint32_t octave) const;

  uint32_t seed_;
};

}  // namespace world
