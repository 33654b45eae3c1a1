/*
 * Length, normalising, indexing, blending and tolerant comparison for Vector4, with w counted like
 * the other components.
 */
#include "engine/math/vector4.h"

#include <cmath>

#include "engine/math/mathf.h"

namespace engine {

float& Vector4::operator[](int index) {
  switch (index) {
    case 0:
      return x;
    case 1:
      return y;
    case 2:
      return z;
    default:
      return w;
  }
}

// Reuses the switch above; the cast only makes that overload callable, as the component is read
// and not written.
float Vector4::operator[](int index) const { return const_cast<Vector4&>(*this)[index]; }

float Vector4::magnitude() const { return std::sqrt(sqrMagnitude()); }

Vector4 Vector4::normalized() const {
  const float mag = magnitude();
  if (mag > 1e-5f) return *this / mag;
  return zero;
}

Vector4 Vector4::Lerp(Vector4 a, Vector4 b, float t) { return a + (b - a) * Mathf::Clamp01(t); }

bool operator==(Vector4 a, Vector4 b) { return (a - b).sqrMagnitude() < 1e-5f * 1e-5f; }

}  // namespace engine
