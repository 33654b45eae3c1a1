/*
 * Computes the Vector2 operations that need square roots, trigonometry or a tolerance, along with
 * reflection, interpolation and component-wise extremes. Normalize and ClampMagnitude both go
 * through normalized, so its epsilon decides when a vector is too short to have a direction.
 * Nothing is kept between calls: SmoothDamp's velocity belongs to the caller, who passes the same
 * variable in again each step.
 */
#include "engine/math/vector2.h"

#include <algorithm>
#include <cmath>

#include "engine/math/mathf.h"

namespace engine {

namespace {
constexpr float kNormalizeEpsilon = 1e-5f;
constexpr float kEqualSqrDistance = 1e-5f * 1e-5f;
// Compared with the product of two lengths, so two vectors of length 1e-8 (product 1e-16) also
// count as having no angle.
constexpr float kAngleEpsilon = 1e-15f;
}  // namespace

float& Vector2::operator[](int index) { return index == 0 ? x : y; }
float Vector2::operator[](int index) const { return index == 0 ? x : y; }

float Vector2::magnitude() const { return std::sqrt(sqrMagnitude()); }

Vector2 Vector2::normalized() const {
  const float mag = magnitude();
  if (mag > kNormalizeEpsilon) return *this / mag;
  return zero;
}

void Vector2::Normalize() { *this = normalized(); }

float Vector2::Distance(Vector2 a, Vector2 b) { return (a - b).magnitude(); }

Vector2 Vector2::Lerp(Vector2 a, Vector2 b, float t) {
  return LerpUnclamped(a, b, Mathf::Clamp01(t));
}

Vector2 Vector2::LerpUnclamped(Vector2 a, Vector2 b, float t) {
  return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
}

Vector2 Vector2::MoveTowards(Vector2 current, Vector2 target, float maxDistanceDelta) {
  const Vector2 toTarget = target - current;
  const float sqrDist = toTarget.sqrMagnitude();
  // The zero test stands apart because a negative delta skips the second test, and the step below
  // would then divide by zero.
  if (sqrDist == 0.f || (maxDistanceDelta >= 0.f && sqrDist <= maxDistanceDelta * maxDistanceDelta))
    return target;
  return current + toTarget / std::sqrt(sqrDist) * maxDistanceDelta;
}

float Vector2::Angle(Vector2 from, Vector2 to) {
  const float denominator = std::sqrt(from.sqrMagnitude() * to.sqrMagnitude());
  if (denominator < kAngleEpsilon) return 0.f;
  // Rounding can carry the quotient just past 1, where acos returns NaN.
  const float cosine = Mathf::Clamp(Dot(from, to) / denominator, -1.f, 1.f);
  return std::acos(cosine) * Mathf::Rad2Deg;
}

float Vector2::SignedAngle(Vector2 from, Vector2 to) {
  // The sign comes from the 2D cross product: right to up gives 1 * 1 - 0 * 0 = 1, hence +90.
  return Angle(from, to) * Mathf::Sign(from.x * to.y - from.y * to.x);
}

Vector2 Vector2::Reflect(Vector2 inDirection, Vector2 inNormal) {
  // inNormal must have unit length: (1, -1) against (0, 1) has dot product -1 and gives (1, 1).
  return inDirection - 2.f * Dot(inNormal, inDirection) * inNormal;
}

Vector2 Vector2::ClampMagnitude(Vector2 vector, float maxLength) {
  if (vector.sqrMagnitude() > maxLength * maxLength) return vector.normalized() * maxLength;
  return vector;
}

Vector2 Vector2::Min(Vector2 a, Vector2 b) { return {std::min(a.x, b.x), std::min(a.y, b.y)}; }
Vector2 Vector2::Max(Vector2 a, Vector2 b) { return {std::max(a.x, b.x), std::max(a.y, b.y)}; }

Vector2 Vector2::SmoothDamp(Vector2 current, Vector2 target, Vector2& currentVelocity,
                            float smoothTime, float maxSpeed, float deltaTime) {
  smoothTime = std::max(0.0001f, smoothTime);
  const float omega = 2.f / smoothTime;
  const float x = omega * deltaTime;
  // Rational approximation of exp(-x), close for small x: x = 1 gives 1 / 2.715 = 0.368.
  const float decay = 1.f / (1.f + x + 0.48f * x * x + 0.235f * x * x * x);
  const Vector2 originalTo = target;
  Vector2 change = current - target;
  const float maxChange = maxSpeed * smoothTime;
  const float sqrLength = change.sqrMagnitude();
  if (sqrLength > maxChange * maxChange) change = change / std::sqrt(sqrLength) * maxChange;
  target = current - change;
  const Vector2 temp = (currentVelocity + omega * change) * deltaTime;
  currentVelocity = (currentVelocity - omega * temp) * decay;
  Vector2 output = target + (change + temp) * decay;
  // Never overshoot: once past the target, stop on it.
  if (Dot(originalTo - current, output - originalTo) > 0.f) {
    output = originalTo;
    currentVelocity = zero;
  }
  return output;
}

bool operator==(Vector2 a, Vector2 b) { return (a - b).sqrMagnitude() < kEqualSqrDistance; }

}  // namespace engine
