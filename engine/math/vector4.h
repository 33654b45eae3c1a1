#pragma once

#include "engine/math/vector3.h"

namespace engine {

/// 4-component vector: homogeneous points (w = 1), directions (w = 0) and matrix rows/columns.
struct Vector4 {
  float x = 0.f;
  float y = 0.f;
  float z = 0.f;
  float w = 0.f;

  constexpr Vector4() = default;
  constexpr Vector4(float xValue, float yValue, float zValue, float wValue)
      : x(xValue), y(yValue), z(zValue), w(wValue) {}
  constexpr Vector4(Vector3 v, float wValue) : x(v.x), y(v.y), z(v.z), w(wValue) {}
  /// Drops w.
  explicit constexpr operator Vector3() const { return {x, y, z}; }

  static const Vector4 zero;
  static const Vector4 one;

  /// Component by index: 0 = x ... 3 = w.
  float& operator[](int index);
  float operator[](int index) const;

  float magnitude() const;
  float sqrMagnitude() const { return Dot(*this, *this); }
  /// Zero when the length is below 1e-5.
  Vector4 normalized() const;

  static float Dot(Vector4 a, Vector4 b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
  /// t is clamped to [0, 1].
  static Vector4 Lerp(Vector4 a, Vector4 b, float t);
};

inline constexpr Vector4 Vector4::zero{0.f, 0.f, 0.f, 0.f};
inline constexpr Vector4 Vector4::one{1.f, 1.f, 1.f, 1.f};

constexpr Vector4 operator+(Vector4 a, Vector4 b) {
  return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w};
}
constexpr Vector4 operator-(Vector4 a, Vector4 b) {
  return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w};
}
constexpr Vector4 operator-(Vector4 a) { return {-a.x, -a.y, -a.z, -a.w}; }
constexpr Vector4 operator*(Vector4 a, float s) { return {a.x * s, a.y * s, a.z * s, a.w * s}; }
constexpr Vector4 operator*(float s, Vector4 a) { return a * s; }
constexpr Vector4 operator/(Vector4 a, float s) { return {a.x / s, a.y / s, a.z / s, a.w / s}; }
/// Approximate: true when closer than 1e-5.
bool operator==(Vector4 a, Vector4 b);
inline bool operator!=(Vector4 a, Vector4 b) { return !(a == b); }

}  // namespace engine
