/*
 * Computes the Vector3 operations that need square roots, trigonometry or a tolerance, including
 * turns along an arc. Slerp and RotateTowards split vectors into length and direction, turn the
 * direction with RotateAbout and scale it by a separately computed length; AnyPerpendicular
 * supplies the axis when the two directions give none. Inputs too short to have a direction fall
 * back to straight-line motion. Angle and SignedAngle return degrees, while the arc functions work
 * in radians. SmoothDamp's velocity is held by the caller between steps.
 */
#include "engine/math/vector3.h"

#include <algorithm>
#include <cmath>

#include "engine/math/mathf.h"

namespace engine {

namespace {
constexpr float kNormalizeEpsilon = 1e-5f;
constexpr float kEqualSqrDistance = 1e-5f * 1e-5f;
constexpr float kAngleEpsilon = 1e-15f;

/// Some unit vector perpendicular to the unit vector n.
Vector3 AnyPerpendicular(Vector3 n) {
  // A helper nearly parallel to n would make the cross product vanish. With |n.x| below 0.9 the
  // product with right is at least about 0.43 long; otherwise n is far from up.
  const Vector3 helper = std::fabs(n.x) < 0.9f ? Vector3::right : Vector3::up;
  return Vector3::Cross(n, helper).normalized();
}

/// Rotates unit vector `from` by `radians` about the unit axis (right-hand rule in the formula,
/// which reads clockwise in this left-handed space when seen from the axis tip).
Vector3 RotateAbout(Vector3 from, Vector3 axis, float radians) {
  const float c = std::cos(radians);
  const float s = std::sin(radians);
  // Rodrigues' formula, which keeps the length only for a unit axis: forward turned by pi/2 about
  // up gives Cross(up, forward) = right.
  return from * c + Vector3::Cross(axis, from) * s + axis * (Vector3::Dot(axis, from) * (1.f - c));
}
}  // namespace

float& Vector3::operator[](int index) { return index == 0 ? x : (index == 1 ? y : z); }
float Vector3::operator[](int index) const { return index == 0 ? x : (index == 1 ? y : z); }

float Vector3::magnitude() const { return std::sqrt(sqrMagnitude()); }

Vector3 Vector3::normalized() const {
  const float mag = magnitude();
  if (mag > kNormalizeEpsilon) return *this / mag;
  return zero;
}

void Vector3::Normalize() { *this = normalized(); }

float Vector3::Distance(Vector3 a, Vector3 b) { return (a - b).magnitude(); }

Vector3 Vector3::Lerp(Vector3 a, Vector3 b, float t) {
  return LerpUnclamped(a, b, Mathf::Clamp01(t));
}

Vector3 Vector3::LerpUnclamped(Vector3 a, Vector3 b, float t) {
  return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
}

Vector3 Vector3::Slerp(Vector3 a, Vector3 b, float t) {
  return SlerpUnclamped(a, b, Mathf::Clamp01(t));
}

Vector3 Vector3::SlerpUnclamped(Vector3 a, Vector3 b, float t) {
  const float magA = a.magnitude();
  const float magB = b.magnitude();
  // Without a direction there is no arc to follow, and the divisions below could be by zero.
  if (magA < kNormalizeEpsilon || magB < kNormalizeEpsilon) return LerpUnclamped(a, b, t);
  const Vector3 dirA = a / magA;
  const Vector3 dirB = b / magB;
  const float angle = std::acos(Mathf::Clamp(Dot(dirA, dirB), -1.f, 1.f));
  // Length is blended apart from direction: lengths 2 and 4 at t = 0.25 give 2.5.
  const float length = magA + (magB - magA) * t;
  if (angle < 1e-6f) return dirA * length;
  Vector3 axis = Cross(dirA, dirB);
  const float axisLength = axis.magnitude();
  // Opposite directions have a zero cross product, but any perpendicular axis serves for a half
  // turn. Halfway from right to left, the axis becomes forward and the direction up.
  axis = axisLength > 1e-6f ? axis / axisLength : AnyPerpendicular(dirA);
  return RotateAbout(dirA, axis, angle * t) * length;
}

Vector3 Vector3::MoveTowards(Vector3 current, Vector3 target, float maxDistanceDelta) {
  const Vector3 toTarget = target - current;
  const float sqrDist = toTarget.sqrMagnitude();
  if (sqrDist == 0.f || (maxDistanceDelta >= 0.f && sqrDist <= maxDistanceDelta * maxDistanceDelta))
    return target;
  return current + toTarget / std::sqrt(sqrDist) * maxDistanceDelta;
}

Vector3 Vector3::RotateTowards(Vector3 current, Vector3 target, float maxRadiansDelta,
                               float maxMagnitudeDelta) {
  const float magCurrent = current.magnitude();
  const float magTarget = target.magnitude();
  if (magCurrent < kNormalizeEpsilon || magTarget < kNormalizeEpsilon)
    return MoveTowards(current, target, maxMagnitudeDelta);
  const Vector3 dirCurrent = current / magCurrent;
  const Vector3 dirTarget = target / magTarget;
  const float angle = std::acos(Mathf::Clamp(Dot(dirCurrent, dirTarget), -1.f, 1.f));
  const float length = Mathf::MoveTowards(magCurrent, magTarget, maxMagnitudeDelta);
  // Returning dirTarget itself lands exactly on the target direction without overshoot. A negative
  // delta fails this test and turns away from the target.
  if (angle <= maxRadiansDelta) return dirTarget * length;
  Vector3 axis = Cross(dirCurrent, dirTarget);
  const float axisLength = axis.magnitude();
  axis = axisLength > 1e-6f ? axis / axisLength : AnyPerpendicular(dirCurrent);
  return RotateAbout(dirCurrent, axis, maxRadiansDelta) * length;
}

float Vector3::Angle(Vector3 from, Vector3 to) {
  const float denominator = std::sqrt(from.sqrMagnitude() * to.sqrMagnitude());
  if (denominator < kAngleEpsilon) return 0.f;
  const float cosine = Mathf::Clamp(Dot(from, to) / denominator, -1.f, 1.f);
  return std::acos(cosine) * Mathf::Rad2Deg;
}

float Vector3::SignedAngle(Vector3 from, Vector3 to, Vector3 axis) {
  // axis supplies only the sign, so the angle is the one between the full vectors, not between
  // their projections onto the plane across axis.
  return Angle(from, to) * Mathf::Sign(Dot(axis, Cross(from, to)));
}

Vector3 Vector3::Project(Vector3 vector, Vector3 onNormal) {
  const float sqrLength = Dot(onNormal, onNormal);
  if (sqrLength < Mathf::Epsilon) return zero;
  // Dividing by the squared length means onNormal need not be a unit vector: (3, 4, 0) onto (2, 0,
  // 0) gives 6 / 4 = 1.5 and so (3, 0, 0).
  return onNormal * (Dot(vector, onNormal) / sqrLength);
}

Vector3 Vector3::ProjectOnPlane(Vector3 vector, Vector3 planeNormal) {
  return vector - Project(vector, planeNormal);
}

Vector3 Vector3::Reflect(Vector3 inDirection, Vector3 inNormal) {
  return inDirection - 2.f * Dot(inNormal, inDirection) * inNormal;
}

Vector3 Vector3::ClampMagnitude(Vector3 vector, float maxLength) {
  if (vector.sqrMagnitude() > maxLength * maxLength) return vector.normalized() * maxLength;
  return vector;
}

Vector3 Vector3::Min(Vector3 a, Vector3 b) {
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)};
}

Vector3 Vector3::Max(Vector3 a, Vector3 b) {
  return {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)};
}

Vector3 Vector3::SmoothDamp(Vector3 current, Vector3 target, Vector3& currentVelocity,
                            float smoothTime, float maxSpeed, float deltaTime) {
  // Keeps omega finite when smoothTime is zero or negative.
  smoothTime = std::max(0.0001f, smoothTime);
  const float omega = 2.f / smoothTime;
  const float x = omega * deltaTime;
  const float decay = 1.f / (1.f + x + 0.48f * x * x + 0.235f * x * x * x);
  const Vector3 originalTo = target;
  Vector3 change = current - target;
  const float maxChange = maxSpeed * smoothTime;
  const float sqrLength = change.sqrMagnitude();
  // Caps the distance the spring sees: maxSpeed 10 and smoothTime 0.5 leave at most 5 units, and
  // target is then moved to match.
  if (sqrLength > maxChange * maxChange) change = change / std::sqrt(sqrLength) * maxChange;
  target = current - change;
  const Vector3 temp = (currentVelocity + omega * change) * deltaTime;
  // temp has to be computed before this line, since it needs the velocity from the previous step.
  currentVelocity = (currentVelocity - omega * temp) * decay;
  Vector3 output = target + (change + temp) * decay;
  // Never overshoot: once past the target, stop on it.
  if (Dot(originalTo - current, output - originalTo) > 0.f) {
    output = originalTo;
    currentVelocity = zero;
  }
  return output;
}

bool operator==(Vector3 a, Vector3 b) { return (a - b).sqrMagnitude() < kEqualSqrDistance; }

}  // namespace engine
