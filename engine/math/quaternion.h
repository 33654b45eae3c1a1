#pragma once

#include "engine/math/vector3.h"

namespace engine {

/// Rotation as a unit quaternion. A default-constructed quaternion is the identity.
/// Positive angles about an axis turn clockwise when seen from the axis tip (left-handed
/// space): AngleAxis(90, up) turns forward onto right. Euler angles (degrees) apply Z (roll),
/// then X (pitch), then Y (yaw): Euler(x, y, z) = AngleAxis(y, up) * AngleAxis(x, right) *
/// AngleAxis(z, forward).
struct Quaternion {
  float x = 0.f;
  float y = 0.f;
  float z = 0.f;
  float w = 1.f;

  constexpr Quaternion() = default;
  constexpr Quaternion(float xValue, float yValue, float zValue, float wValue)
      : x(xValue), y(yValue), z(zValue), w(wValue) {}

  static const Quaternion identity;

  /// Euler angles in degrees, each in [0, 360); pitch (x) is in [0, 90] or [270, 360).
  Vector3 eulerAngles() const;
  Quaternion normalized() const;
  void Normalize();
  /// Angle in degrees, in [0, 360], and a unit axis; the axis is `right` for the identity.
  void ToAngleAxis(float& angle, Vector3& axis) const;

  /// Angles in degrees; roll about Z first, then pitch about X, then yaw about Y.
  static Quaternion Euler(float xDegrees, float yDegrees, float zDegrees);
  static Quaternion Euler(Vector3 degrees);
  /// Identity for a zero axis.
  static Quaternion AngleAxis(float angle, Vector3 axis);
  /// Shortest rotation turning direction `from` onto `to`. Opposite directions give 180 degrees
  /// about an axis perpendicular to `from` (the vertical one when `from` is horizontal); a zero
  /// vector gives the identity.
  static Quaternion FromToRotation(Vector3 fromDirection, Vector3 toDirection);
  /// Rotation whose forward (+Z) faces `forward` and whose up lies in the plane of `forward` and
  /// `upwards`. Zero forward gives the identity; forward parallel to upwards gives
  /// FromToRotation(Vector3::forward, forward).
  static Quaternion LookRotation(Vector3 forward, Vector3 upwards = Vector3::up);
  /// Along the shortest arc; t is clamped to [0, 1].
  static Quaternion Slerp(Quaternion a, Quaternion b, float t);
  static Quaternion SlerpUnclamped(Quaternion a, Quaternion b, float t);
  /// Normalised linear interpolation along the shortest arc; t is clamped to [0, 1].
  static Quaternion Lerp(Quaternion a, Quaternion b, float t);
  static Quaternion LerpUnclamped(Quaternion a, Quaternion b, float t);
  static Quaternion Inverse(Quaternion rotation);
  static float Dot(Quaternion a, Quaternion b) {
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
  }
  /// Angle in degrees, in [0, 180], between two orientations.
  static float Angle(Quaternion a, Quaternion b);
  /// Turns from towards to by at most maxDegreesDelta degrees.
  static Quaternion RotateTowards(Quaternion from, Quaternion to, float maxDegreesDelta);
  /// Unit length; the identity for a (near) zero quaternion.
  static Quaternion Normalize(Quaternion q);
};

inline constexpr Quaternion Quaternion::identity{0.f, 0.f, 0.f, 1.f};

/// Composition: (a * b) * v == a * (b * v), i.e. b is applied first.
Quaternion operator*(Quaternion a, Quaternion b);
/// Rotates the vector.
Vector3 operator*(Quaternion rotation, Vector3 point);
/// True when both describe (almost) the same rotation with the same sign.
bool operator==(Quaternion a, Quaternion b);
inline bool operator!=(Quaternion a, Quaternion b) { return !(a == b); }

}  // namespace engine
