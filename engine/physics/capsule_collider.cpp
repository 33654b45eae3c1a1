/*
 * Describes a capsule in object space and derives its world shape on demand. The setters store a
 * value and call ShapeChanged so that the world rebuilds its copy; no world-space size is cached
 * here. worldRadius and worldHeight read the transform's lossy scale, GetSegment turns them into
 * the two cap centres, and the point test and the bounds both work from that segment and the
 * radius.
 */
#include "engine/physics/capsule_collider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/transform.h"

namespace engine {
namespace {

Vector3 AxisOf(CapsuleDirection d) {
  switch (d) {
    case CapsuleDirection::kX:
      return Vector3::right;
    case CapsuleDirection::kZ:
      return Vector3::forward;
    case CapsuleDirection::kY:
      break;
  }
  return Vector3::up;
}

}  // namespace

void CapsuleCollider::SetCenter(Vector3 center) {
  center_ = center;
  ShapeChanged();
}

void CapsuleCollider::SetRadius(float radius) {
  // Written as a negated >= so that NaN, for which the comparison is false, is refused along with
  // negative values.
  ENGINE_FAIL_COND_MSG(!(radius >= 0.f), "CapsuleCollider", "radius must be >= 0; ignored");
  radius_ = radius;
  ShapeChanged();
}

void CapsuleCollider::SetHeight(float height) {
  ENGINE_FAIL_COND_MSG(!(height >= 0.f), "CapsuleCollider", "height must be >= 0; ignored");
  height_ = height;
  ShapeChanged();
}

void CapsuleCollider::SetDirection(CapsuleDirection direction) {
  const int d = static_cast<int>(direction);
  ENGINE_FAIL_COND_MSG(d < 0 || d > 2, "CapsuleCollider", "direction must be X, Y or Z; ignored");
  direction_ = direction;
  ShapeChanged();
}

float CapsuleCollider::worldRadius() const {
  const Vector3 s = transform().lossyScale();
  switch (direction_) {
    case CapsuleDirection::kX:
      return radius_ * std::max(std::abs(s.y), std::abs(s.z));
    case CapsuleDirection::kZ:
      return radius_ * std::max(std::abs(s.x), std::abs(s.y));
    case CapsuleDirection::kY:
      break;
  }
  return radius_ * std::max(std::abs(s.x), std::abs(s.z));
}

float CapsuleCollider::worldHeight() const {
  const Vector3 s = transform().lossyScale();
  const float axisScale = std::abs(s[static_cast<int>(direction_)]);
  // The floor of two radii turns a squashed capsule into a sphere: along Y with height 2, radius
  // 0.5 and scale (3, 1, 1) the world radius is 1.5, so the height becomes 3 rather than 2.
  return std::max(height_ * axisScale, 2.f * worldRadius());
}

void CapsuleCollider::GetSegment(Vector3& a, Vector3& b) const {
  const Vector3 c = LocalToWorld(center_);
  const Vector3 axis = transform().rotation() * AxisOf(direction_);
  const float half = worldHeight() * 0.5f - worldRadius();
  a = c - axis * half;
  b = c + axis * half;
}

bool CapsuleCollider::ContainsPoint(Vector3 worldPoint) const {
  Vector3 a;
  Vector3 b;
  GetSegment(a, b);
  const Vector3 ab = b - a;
  const float len2 = ab.sqrMagnitude();
  // For a sphere the end points coincide, so the length is tested before dividing by it; t = 0
  // then measures the distance from a.
  const float t = len2 > 0.f ? std::clamp(Vector3::Dot(worldPoint - a, ab) / len2, 0.f, 1.f) : 0.f;
  const float r = worldRadius();
  return (worldPoint - (a + ab * t)).sqrMagnitude() <= r * r;
}

Bounds CapsuleCollider::ComputeBounds() const {
  Vector3 a;
  Vector3 b;
  GetSegment(a, b);
  const float r = worldRadius();
  Bounds out;
  out.SetMinMax(Vector3::Min(a, b) - Vector3(r, r, r), Vector3::Max(a, b) + Vector3(r, r, r));
  return out;
}

}  // namespace engine
