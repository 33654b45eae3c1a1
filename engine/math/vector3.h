#pragma once

#include <limits>

#include "engine/math/vector2.h"

namespace engine {

/// 3D vector in world units. Axes: X right, Y up, Z forward (left-handed). Angles in degrees.
struct Vector3 {
  float x = 0.f;
  float y = 0.f;
  float z = 0.f;

  constexpr Vector3() = default;
  constexpr Vector3(float xValue, float yValue, float zValue = 0.f)
      : x(xValue), y(yValue), z(zValue) {}
  /// z = 0.
  constexpr Vector3(Vector2 v) : x(v.x), y(v.y), z(0.f) {}
  /// Drops z.
  constexpr operator Vector2() const { return {x, y}; }

  static const Vector3 zero;
  static const Vector3 one;
  static const Vector3 up;
  static const Vector3 down;
  static const Vector3 left;
  static const Vector3 right;
  static const Vector3 forward;
  static const Vector3 back;
  static const Vector3 positiveInfinity;
  static const Vector3 negativeInfinity;

  /// Component by index: 0 = x, 1 = y, 2 = z.
  float& operator[](int index);
  float operator[](int index) const;
  void Set(float newX, float newY, float newZ) {
    x = newX;
    y = newY;
    z = newZ;
  }

  float magnitude() const;
  float sqrMagnitude() const { return x * x + y * y + z * z; }
  /// Unit vector in the same direction; zero when the length is below 1e-5.
  Vector3 normalized() const;
  void Normalize();
  static Vector3 Normalize(Vector3 v) { return v.normalized(); }

  static float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
  /// Cross(right, up) = forward, Cross(up, forward) = right.
  static Vector3 Cross(Vector3 a, Vector3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  }
  static float Distance(Vector3 a, Vector3 b);
  static float Magnitude(Vector3 v) { return v.magnitude(); }
  static float SqrMagnitude(Vector3 v) { return v.sqrMagnitude(); }
  /// t is clamped to [0, 1].
  static Vector3 Lerp(Vector3 a, Vector3 b, float t);
  static Vector3 LerpUnclamped(Vector3 a, Vector3 b, float t);
  /// Spherical interpolation of direction and linear of length; t is clamped to [0, 1].
  static Vector3 Slerp(Vector3 a, Vector3 b, float t);
  static Vector3 SlerpUnclamped(Vector3 a, Vector3 b, float t);
  /// Steps by at most maxDistanceDelta without overshooting; a negative delta moves away.
  static Vector3 MoveTowards(Vector3 current, Vector3 target, float maxDistanceDelta);
  /// Turns current towards target by at most maxRadiansDelta (radians) and moves its length
  /// towards the target's by at most maxMagnitudeDelta.
  static Vector3 RotateTowards(Vector3 current, Vector3 target, float maxRadiansDelta,
                               float maxMagnitudeDelta);
  /// Unsigned angle in [0, 180]; 0 when either vector is zero.
  static float Angle(Vector3 from, Vector3 to);
  /// Angle in [-180, 180], positive when the turn from `from` to `to` is clockwise seen from
  /// the tip of axis (SignedAngle(forward, right, up) = +90). A zero cross product counts as +.
  static float SignedAngle(Vector3 from, Vector3 to, Vector3 axis);
  /// Component of vector along onNormal; zero for a zero normal.
  static Vector3 Project(Vector3 vector, Vector3 onNormal);
  static Vector3 ProjectOnPlane(Vector3 vector, Vector3 planeNormal);
  static Vector3 Reflect(Vector3 inDirection, Vector3 inNormal);
  static Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
  void Scale(Vector3 s) { *this = Scale(*this, s); }
  static Vector3 ClampMagnitude(Vector3 vector, float maxLength);
  static Vector3 Min(Vector3 a, Vector3 b);
  static Vector3 Max(Vector3 a, Vector3 b);
  /// Spring towards target as Mathf::SmoothDamp; maxSpeed (units/s) limits the length of the
  /// change; currentVelocity (units/s) is state kept by the caller.
  static Vector3 SmoothDamp(Vector3 current, Vector3 target, Vector3& currentVelocity,
                            float smoothTime, float maxSpeed, float deltaTime);

  Vector3& operator+=(Vector3 o) {
    x += o.x;
    y += o.y;
    z += o.z;
    return *this;
  }
  Vector3& operator-=(Vector3 o) {
    x -= o.x;
    y -= o.y;
    z -= o.z;
    return *this;
  }
  Vector3& operator*=(float s) {
    x *= s;
    y *= s;
    z *= s;
    return *this;
  }
  Vector3& operator/=(float s) {
    x /= s;
    y /= s;
    z /= s;
    return *this;
  }
};

inline constexpr Vector3 Vector3::zero{0.f, 0.f, 0.f};
inline constexpr Vector3 Vector3::one{1.f, 1.f, 1.f};
inline constexpr Vector3 Vector3::up{0.f, 1.f, 0.f};
inline constexpr Vector3 Vector3::down{0.f, -1.f, 0.f};
inline constexpr Vector3 Vector3::left{-1.f, 0.f, 0.f};
inline constexpr Vector3 Vector3::right{1.f, 0.f, 0.f};
inline constexpr Vector3 Vector3::forward{0.f, 0.f, 1.f};
inline constexpr Vector3 Vector3::back{0.f, 0.f, -1.f};
inline constexpr Vector3 Vector3::positiveInfinity{std::numeric_limits<float>::infinity(),
                                                   std::numeric_limits<float>::infinity(),
                                                   std::numeric_limits<float>::infinity()};
inline constexpr Vector3 Vector3::negativeInfinity{-std::numeric_limits<float>::infinity(),
                                                   -std::numeric_limits<float>::infinity(),
                                                   -std::numeric_limits<float>::infinity()};

constexpr Vector3 operator+(Vector3 a, Vector3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
constexpr Vector3 operator-(Vector3 a, Vector3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
constexpr Vector3 operator-(Vector3 a) { return {-a.x, -a.y, -a.z}; }
constexpr Vector3 operator*(Vector3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
constexpr Vector3 operator*(float s, Vector3 a) { return {a.x * s, a.y * s, a.z * s}; }
constexpr Vector3 operator/(Vector3 a, float s) { return {a.x / s, a.y / s, a.z / s}; }
/// Approximate: true when the points are closer than 1e-5.
bool operator==(Vector3 a, Vector3 b);
inline bool operator!=(Vector3 a, Vector3 b) { return !(a == b); }

}  // namespace engine
