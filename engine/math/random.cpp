#include "engine/math/random.h"

#include <cmath>

namespace engine {

namespace {

uint64_t SplitMix64(uint64_t& x) {
  uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

uint32_t RotateLeft(uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }

}  // namespace

Random::Random(uint64_t seed) { Seed(seed); }

void Random::Seed(uint64_t seed) {
  uint64_t x = seed;
  const uint64_t a = SplitMix64(x);
  const uint64_t b = SplitMix64(x);
  state_[0] = static_cast<uint32_t>(a);
  state_[1] = static_cast<uint32_t>(a >> 32);
  state_[2] = static_cast<uint32_t>(b);
  state_[3] = static_cast<uint32_t>(b >> 32);
  // An all-zero state would only ever produce zeros.
  if ((state_[0] | state_[1] | state_[2] | state_[3]) == 0) state_[0] = 1;
}

uint32_t Random::NextU32() {
  const uint32_t result = RotateLeft(state_[1] * 5u, 7) * 9u;
  const uint32_t t = state_[1] << 9;
  state_[2] ^= state_[0];
  state_[3] ^= state_[1];
  state_[1] ^= state_[2];
  state_[0] ^= state_[3];
  state_[2] ^= t;
  state_[3] = RotateLeft(state_[3], 11);
  return result;
}

float Random::Value() {
  // 24 bits fit a float exactly; dividing by 2^24 - 1 makes 1 reachable.
  return static_cast<float>(NextU32() >> 8) / 16777215.f;
}

float Random::Range(float min, float max) { return min + (max - min) * Value(); }

int Random::Range(int min, int maxExclusive) {
  if (maxExclusive <= min) return min;
  const uint32_t span =
      static_cast<uint32_t>(static_cast<int64_t>(maxExclusive) - static_cast<int64_t>(min));
  // Reject the low values that would make some results more likely than others.
  const uint32_t threshold = (0u - span) % span;
  uint32_t r = NextU32();
  while (r < threshold) r = NextU32();
  return static_cast<int>(static_cast<int64_t>(min) + static_cast<int64_t>(r % span));
}

Vector3 Random::insideUnitSphere() {
  for (;;) {
    const Vector3 v(Range(-1.f, 1.f), Range(-1.f, 1.f), Range(-1.f, 1.f));
    if (v.sqrMagnitude() <= 1.f) return v;
  }
}

Vector2 Random::insideUnitCircle() {
  for (;;) {
    const Vector2 v(Range(-1.f, 1.f), Range(-1.f, 1.f));
    if (v.sqrMagnitude() <= 1.f) return v;
  }
}

Vector3 Random::onUnitSphere() {
  for (;;) {
    const Vector3 v = insideUnitSphere();
    const float sqrLength = v.sqrMagnitude();
    // Points near the centre have too little precision to give a direction.
    if (sqrLength > 1e-4f) return v / std::sqrt(sqrLength);
  }
}

Quaternion Random::rotation() {
  // A uniform point in the 4D unit ball, projected onto the sphere, is a uniform rotation.
  for (;;) {
    const Quaternion q(Range(-1.f, 1.f), Range(-1.f, 1.f), Range(-1.f, 1.f), Range(-1.f, 1.f));
    const float sqrLength = Quaternion::Dot(q, q);
    if (sqrLength <= 1.f && sqrLength > 1e-4f) {
      const float inv = 1.f / std::sqrt(sqrLength);
      return {q.x * inv, q.y * inv, q.z * inv, q.w * inv};
    }
  }
}

uint64_t Random::StateHash() const {
  uint64_t x = (static_cast<uint64_t>(state_[1]) << 32) | state_[0];
  const uint64_t high = (static_cast<uint64_t>(state_[3]) << 32) | state_[2];
  uint64_t h = SplitMix64(x);
  x = h ^ high;
  h = SplitMix64(x);
  return h;
}

}  // namespace engine
