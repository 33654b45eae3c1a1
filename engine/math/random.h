#pragma once

#include <cstdint>

#include "engine/math/quaternion.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"

namespace engine {

/// Seeded deterministic generator (xoshiro128**, seeded through splitmix64). The integer stream
/// is identical on every platform and compiler; the float helpers use only +, -, *, / and sqrt,
/// which IEEE 754 rounds the same everywhere.
class Random {
 public:
  explicit Random(uint64_t seed);

  /// Restarts the sequence; the same seed always gives the same sequence.
  void Seed(uint64_t seed);

  /// Next raw 32-bit value.
  uint32_t NextU32();
  /// Uniform in [0, 1], both ends included (24-bit resolution).
  float Value();
  /// Uniform in [min, max], both ends included; max < min is allowed (the roles swap).
  float Range(float min, float max);
  /// Uniform integer in [min, maxExclusive); min when maxExclusive <= min.
  int Range(int min, int maxExclusive);
  /// Uniform point inside the unit sphere (radius <= 1).
  Vector3 insideUnitSphere();
  /// Uniform point inside the unit circle (radius <= 1).
  Vector2 insideUnitCircle();
  /// Uniform unit vector.
  Vector3 onUnitSphere();
  /// Uniformly distributed rotation.
  Quaternion rotation();

  /// Hash of the generator state, for comparing two runs step by step.
  uint64_t StateHash() const;

 private:
  uint32_t state_[4];
};

}  // namespace engine
