#pragma once

#include <limits>

namespace engine {

/// 2D vector: UI positions and sizes, joystick axes, ground-plane directions. Units are the
/// caller's (world units, pixels...). Angles in degrees.
struct Vector2 {
  float x = 0.f;
  float y = 0.f;

  constexpr Vector2() = default;
  constexpr Vector2(float xValue, float yValue) : x(xValue), y(yValue) {}

  static const Vector2 zero;
  static const Vector2 one;
  static const Vector2 up;
  static const Vector2 down;
  static const Vector2 left;
  static const Vector2 right;
  static const Vector2 positiveInfinity;
  static const Vector2 negativeInfinity;

  /// Component by index: 0 = x, 1 = y.
  float& operator[](int index);
  float operator[](int index) const;
  void Set(float newX, float newY) {
    x = newX;
    y = newY;
  }

  float magnitude() const;
  float sqrMagnitude() const { return x * x + y * y; }
  /// Unit vector in the same direction; zero when the length is below 1e-5.
  Vector2 normalized() const;
  void Normalize();

  static float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
  static float Distance(Vector2 a, Vector2 b);
  /// t is clamped to [0, 1].
  static Vector2 Lerp(Vector2 a, Vector2 b, float t);
  static Vector2 LerpUnclamped(Vector2 a, Vector2 b, float t);
  static Vector2 MoveTowards(Vector2 current, Vector2 target, float maxDistanceDelta);
  /// Unsigned angle in [0, 180]; 0 when either vector is zero.
  static float Angle(Vector2 from, Vector2 to);
  /// Angle in [-180, 180]; positive when `to` is counter-clockwise from `from` (x right, y up).
  static float SignedAngle(Vector2 from, Vector2 to);
  static Vector2 Reflect(Vector2 inDirection, Vector2 inNormal);
  /// The vector rotated 90 degrees counter-clockwise.
  static Vector2 Perpendicular(Vector2 inDirection) { return {-inDirection.y, inDirection.x}; }
  static Vector2 Scale(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
  static Vector2 ClampMagnitude(Vector2 vector, float maxLength);
  static Vector2 Min(Vector2 a, Vector2 b);
  static Vector2 Max(Vector2 a, Vector2 b);
  /// Spring towards target as Mathf::SmoothDamp; maxSpeed limits the length of the change.
  static Vector2 SmoothDamp(Vector2 current, Vector2 target, Vector2& currentVelocity,
                            float smoothTime, float maxSpeed, float deltaTime);

  Vector2& operator+=(Vector2 o) {
    x += o.x;
    y += o.y;
    return *this;
  }
  Vector2& operator-=(Vector2 o) {
    x -= o.x;
    y -= o.y;
    return *this;
  }
  Vector2& operator*=(float s) {
    x *= s;
    y *= s;
    return *this;
  }
  Vector2& operator/=(float s) {
    x /= s;
    y /= s;
    return *this;
  }
};

inline constexpr Vector2 Vector2::zero{0.f, 0.f};
inline constexpr Vector2 Vector2::one{1.f, 1.f};
inline constexpr Vector2 Vector2::up{0.f, 1.f};
inline constexpr Vector2 Vector2::down{0.f, -1.f};
inline constexpr Vector2 Vector2::left{-1.f, 0.f};
inline constexpr Vector2 Vector2::right{1.f, 0.f};
inline constexpr Vector2 Vector2::positiveInfinity{std::numeric_limits<float>::infinity(),
                                                   std::numeric_limits<float>::infinity()};
inline constexpr Vector2 Vector2::negativeInfinity{-std::numeric_limits<float>::infinity(),
                                                   -std::numeric_limits<float>::infinity()};

constexpr Vector2 operator+(Vector2 a, Vector2 b) { return {a.x + b.x, a.y + b.y}; }
constexpr Vector2 operator-(Vector2 a, Vector2 b) { return {a.x - b.x, a.y - b.y}; }
constexpr Vector2 operator-(Vector2 a) { return {-a.x, -a.y}; }
constexpr Vector2 operator*(Vector2 a, float s) { return {a.x * s, a.y * s}; }
constexpr Vector2 operator*(float s, Vector2 a) { return {a.x * s, a.y * s}; }
constexpr Vector2 operator/(Vector2 a, float s) { return {a.x / s, a.y / s}; }
/// Approximate: true when the vectors are closer than 1e-5.
bool operator==(Vector2 a, Vector2 b);
inline bool operator!=(Vector2 a, Vector2 b) { return !(a == b); }

}  // namespace engine
