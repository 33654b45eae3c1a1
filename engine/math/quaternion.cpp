/*
 * Implements rotation arithmetic on quaternions: conversion to and from Euler angles, angle-axis
 * and direction pairs, plus composition, interpolation and angular distance. LookRotation() builds
 * an orthonormal basis and passes it to FromBasis(), falling back on FromToRotation() when the up
 * hint gives no sideways direction. The interpolators share one path, where the clamped forms call
 * the unclamped ones and Slerp hands nearly equal inputs to Lerp. Since q and -q describe the same
 * rotation, several methods check or discard the sign of the dot product first.
 */
#include "engine/math/quaternion.h"

#include <algorithm>
#include <cmath>

#include "engine/math/mathf.h"

namespace engine {

namespace {

// For unit quaternions the dot product is the cosine of half the angle between them, so this
// threshold corresponds to about 0.16 degrees.
constexpr float kEqualDot = 1.f - 0.000001f;
constexpr float kTinyLength = 1e-5f;

Quaternion Scaled(Quaternion q, float s) { return {q.x * s, q.y * s, q.z * s, q.w * s}; }

Quaternion Sum(Quaternion a, Quaternion b) { return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w}; }

/// Angle in degrees wrapped into [0, 360).
float WrapDegrees(float degrees) {
  // fmod keeps the sign of its input, so -90 stays -90 and becomes 270 on the next line.
  float wrapped = std::fmod(degrees, 360.f);
  if (wrapped < 0.f) wrapped += 360.f;
  // A tiny negative such as -1e-8 rounds to exactly 360 when 360 is added, which would break the
  // half-open range.
  if (wrapped >= 360.f) wrapped = 0.f;
  return wrapped + 0.f;  // no negative zero
}

/// Rotation whose matrix has the given unit columns (an orthonormal, right-handed-in-formula
/// basis: right = Cross(up, forward)).
Quaternion FromBasis(Vector3 right, Vector3 up, Vector3 forward) {
  // m[row][col]; columns are the images of the X, Y and Z axes.
  const float m00 = right.x, m01 = up.x, m02 = forward.x;
  const float m10 = right.y, m11 = up.y, m12 = forward.y;
  const float m20 = right.z, m21 = up.z, m22 = forward.z;
  // The branches pick a component that is well away from zero, since the other three are divided
  // by it through `s`. A half-turn about up has diagonal (-1, 1, -1) and trace -1, so the Y branch
  // runs with s = 4 and gives (0, 1, 0, 0).
  const float trace = m00 + m11 + m22;
  Quaternion q;
  if (trace > 0.f) {
    const float s = std::sqrt(trace + 1.f) * 2.f;
    q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
  } else if (m00 > m11 && m00 > m22) {
    const float s = std::sqrt(1.f + m00 - m11 - m22) * 2.f;
    q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
  } else if (m11 > m22) {
    const float s = std::sqrt(1.f + m11 - m00 - m22) * 2.f;
    q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
  } else {
    const float s = std::sqrt(1.f + m22 - m00 - m11) * 2.f;
    q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
  }
  return Quaternion::Normalize(q);
}

}  // namespace

Quaternion operator*(Quaternion a, Quaternion b) {
  return {
      a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
      a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

Vector3 operator*(Quaternion q, Vector3 p) {
  // Expands the rotation matrix of a unit quaternion; `q` is not normalised here. For 90 degrees
  // about up, yy and wy are both 1, so forward (0, 0, 1) becomes (1, 0, 0).
  const float x2 = q.x * 2.f, y2 = q.y * 2.f, z2 = q.z * 2.f;
  const float xx = q.x * x2, yy = q.y * y2, zz = q.z * z2;
  const float xy = q.x * y2, xz = q.x * z2, yz = q.y * z2;
  const float wx = q.w * x2, wy = q.w * y2, wz = q.w * z2;
  return {(1.f - (yy + zz)) * p.x + (xy - wz) * p.y + (xz + wy) * p.z,
          (xy + wz) * p.x + (1.f - (xx + zz)) * p.y + (yz - wx) * p.z,
          (xz - wy) * p.x + (yz + wx) * p.y + (1.f - (xx + yy)) * p.z};
}

// The dot product keeps its sign, so q and -q compare unequal here although Angle() reports 0
// between them.
bool operator==(Quaternion a, Quaternion b) { return Quaternion::Dot(a, b) > kEqualDot; }

Vector3 Quaternion::eulerAngles() const {
  const Quaternion q = normalized();
  // Elements of the rotation matrix R = Ry * Rx * Rz that carry the three angles:
  // m12 = -sin(x); m02 / m22 = tan(y); m10 / m11 = tan(z).
  const float m12 = 2.f * (q.y * q.z - q.w * q.x);
  const float m10 = 2.f * (q.x * q.y + q.w * q.z);
  const float m11 = 1.f - 2.f * (q.x * q.x + q.z * q.z);
  const float sinX = Mathf::Clamp(-m12, -1.f, 1.f);
  const float cosX = std::sqrt(m10 * m10 + m11 * m11);
  float pitch, yaw, roll;
  // Near vertical, the terms that give yaw and roll all shrink with cosX, and their ratios would
  // be rounding noise.
  if (cosX > 1e-4f) {
    const float m02 = 2.f * (q.x * q.z + q.w * q.y);
    const float m22 = 1.f - 2.f * (q.x * q.x + q.y * q.y);
    // cosX is not negative, so pitch stays within -90 to 90 before wrapping; -30 comes out as 330.
    pitch = std::atan2(sinX, cosX);
    yaw = std::atan2(m02, m22);
    roll = std::atan2(m10, m11);
  } else {
    // Looking straight up or down: yaw and roll turn about the same axis; keep it all in yaw.
    const float m00 = 1.f - 2.f * (q.y * q.y + q.z * q.z);
    const float m20 = 2.f * (q.x * q.z - q.w * q.y);
    pitch = sinX > 0.f ? Mathf::PI * 0.5f : -Mathf::PI * 0.5f;
    // Only the combined turn can be recovered: Euler(90, 50, 20) reads back as (90, 30, 0).
    yaw = std::atan2(-m20, m00);
    roll = 0.f;
  }
  return {WrapDegrees(pitch * Mathf::Rad2Deg), WrapDegrees(yaw * Mathf::Rad2Deg),
          WrapDegrees(roll * Mathf::Rad2Deg)};
}

Quaternion Quaternion::normalized() const { return Normalize(*this); }

void Quaternion::Normalize() { *this = Normalize(*this); }

Quaternion Quaternion::Normalize(Quaternion q) {
  const float length = std::sqrt(Dot(q, q));
  // Epsilon is the smallest denormal, so the first test catches only a length of zero, including
  // squares that underflow. The second catches NaN and overflow.
  if (length < Mathf::Epsilon || !std::isfinite(length)) return identity;
  return Scaled(q, 1.f / length);
}

void Quaternion::ToAngleAxis(float& angle, Vector3& axis) const {
  const Quaternion q = normalized();
  const float w = Mathf::Clamp(q.w, -1.f, 1.f);
  // A negative w gives more than 180 degrees: w = -0.5 yields 240.
  angle = 2.f * std::acos(w) * Mathf::Rad2Deg;
  const float s = std::sqrt(1.f - w * w);
  // `s` is the sine of the half angle. Near 0 or 360 degrees the vector part is too small to
  // define an axis.
  if (s < 1e-6f) {
    axis = Vector3::right;
    return;
  }
  axis = Vector3(q.x / s, q.y / s, q.z / s);
}

Quaternion Quaternion::Euler(float xDegrees, float yDegrees, float zDegrees) {
  return AngleAxis(yDegrees, Vector3::up) * AngleAxis(xDegrees, Vector3::right) *
         AngleAxis(zDegrees, Vector3::forward);
}

Quaternion Quaternion::Euler(Vector3 degrees) { return Euler(degrees.x, degrees.y, degrees.z); }

Quaternion Quaternion::AngleAxis(float angle, Vector3 axis) {
  const float length = axis.magnitude();
  if (length < kTinyLength) return identity;
  const float half = angle * Mathf::Deg2Rad * 0.5f;
  // Dividing by the length lets callers pass an axis of other than unit length: 90 degrees about
  // (0, 2, 0) gives s = 0.354 and y = 0.707.
  const float s = std::sin(half) / length;
  return {axis.x * s, axis.y * s, axis.z * s, std::cos(half)};
}

Quaternion Quaternion::FromToRotation(Vector3 fromDirection, Vector3 toDirection) {
  const Vector3 from = fromDirection.normalized();
  const Vector3 to = toDirection.normalized();
  if (from == Vector3::zero || to == Vector3::zero) return identity;
  const float cosine = Vector3::Dot(from, to);
  // For opposite directions both the cross product and 1 + cosine vanish, leaving nothing to
  // normalise.
  if (cosine < -1.f + 1e-6f) {
    // Half-turn about an axis perpendicular to `from`: up projected off `from`, else right.
    Vector3 axis = Vector3::ProjectOnPlane(Vector3::up, from);
    if (axis.sqrMagnitude() < 1e-6f) axis = Vector3::ProjectOnPlane(Vector3::right, from);
    axis.Normalize();
    return {axis.x, axis.y, axis.z, 0.f};
  }
  // Half-way quaternion: (sin(a) * n, 1 + cos(a)) normalised is (sin(a/2) * n, cos(a/2)).
  const Vector3 c = Vector3::Cross(from, to);
  return Normalize({c.x, c.y, c.z, 1.f + cosine});
}

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 upwards) {
  const Vector3 f = forward.normalized();
  if (f == Vector3::zero) return identity;
  const Vector3 right = Vector3::Cross(upwards.normalized(), f);
  const float rightLength = right.magnitude();
  // Covers a zero `upwards` as well as a parallel one; dividing by this length would otherwise
  // blow up.
  if (rightLength < kTinyLength) return FromToRotation(Vector3::forward, f);
  const Vector3 r = right / rightLength;
  return FromBasis(r, Vector3::Cross(f, r), f);
}

Quaternion Quaternion::Slerp(Quaternion a, Quaternion b, float t) {
  return SlerpUnclamped(a, b, Mathf::Clamp01(t));
}

Quaternion Quaternion::SlerpUnclamped(Quaternion a, Quaternion b, float t) {
  float cosine = Dot(a, b);
  // Negating b keeps its rotation but picks the shorter way round: a dot of -0.5 would mean a 240
  // degree turn, 0.5 means 120.
  if (cosine < 0.f) {
    b = Scaled(b, -1.f);
    cosine = -cosine;
  }
  // Nearly the same orientation: sin(theta) ~ 0, so interpolate linearly.
  if (cosine > 0.9995f) return LerpUnclamped(a, b, t);
  const float theta = std::acos(std::min(cosine, 1.f));
  const float sinTheta = std::sin(theta);
  // For rotations 90 degrees apart theta is 45 degrees, and t = 0.5 gives both weights 0.541.
  const float weightA = std::sin((1.f - t) * theta) / sinTheta;
  const float weightB = std::sin(t * theta) / sinTheta;
  return Normalize(Sum(Scaled(a, weightA), Scaled(b, weightB)));
}

Quaternion Quaternion::Lerp(Quaternion a, Quaternion b, float t) {
  return LerpUnclamped(a, b, Mathf::Clamp01(t));
}

Quaternion Quaternion::LerpUnclamped(Quaternion a, Quaternion b, float t) {
  if (Dot(a, b) < 0.f) b = Scaled(b, -1.f);
  return Normalize(Sum(Scaled(a, 1.f - t), Scaled(b, t)));
}

Quaternion Quaternion::Inverse(Quaternion rotation) {
  const float sqrLength = Dot(rotation, rotation);
  if (sqrLength < Mathf::Epsilon) return identity;
  // Dividing the conjugate by the squared length also inverts non-unit input: (0, 0, 0, 2) gives w
  // = 0.5.
  const float s = 1.f / sqrLength;
  return {-rotation.x * s, -rotation.y * s, -rotation.z * s, rotation.w * s};
}

float Quaternion::Angle(Quaternion a, Quaternion b) {
  const float cosine = std::min(std::fabs(Dot(a, b)), 1.f);
  if (cosine > kEqualDot) return 0.f;
  return std::acos(cosine) * 2.f * Mathf::Rad2Deg;
}

Quaternion Quaternion::RotateTowards(Quaternion from, Quaternion to, float maxDegreesDelta) {
  const float angle = Angle(from, to);
  // Angle() returns exactly 0 for nearly equal rotations, so this snaps to the target and avoids
  // dividing by zero.
  if (angle == 0.f) return to;
  // Only the upper end is capped, so a negative delta gives a negative t and turns away from `to`.
  return SlerpUnclamped(from, to, std::min(1.f, maxDegreesDelta / angle));
}

}  // namespace engine
