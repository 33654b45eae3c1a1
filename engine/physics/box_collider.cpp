/*
 * Keeps a box's centre and size in object space, tests points against it there, and derives a
 * world axis-aligned bound from the transform. The setters store the new value first and then call
 * ShapeChanged.
 */
#include "engine/physics/box_collider.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/core/transform.h"

namespace engine {

void BoxCollider::SetCenter(Vector3 center) {
  center_ = center;
  ShapeChanged();
}

void BoxCollider::SetSize(Vector3 size) {
  ENGINE_FAIL_COND_MSG(size.x < 0.f || size.y < 0.f || size.z < 0.f, "BoxCollider",
                       "size must not be negative; ignored");
  size_ = size;
  ShapeChanged();
}

void BoxCollider::SetGroundContactByCorners(bool byCorners) {
  if (byCorners == groundContactByCorners_) return;
  groundContactByCorners_ = byCorners;
  ShapeChanged();
}

bool BoxCollider::ContainsPoint(Vector3 worldPoint) const {
  // In object space the box is axis-aligned, so three comparisons suffice; points on a face count
  // as inside.
  const Vector3 local = WorldToLocal(worldPoint) - center_;
  const Vector3 half = size_ * 0.5f;
  return std::abs(local.x) <= half.x && std::abs(local.y) <= half.y && std::abs(local.z) <= half.z;
}

Bounds BoxCollider::ComputeBounds() const {
  const Transform& t = transform();
  const Vector3 s = t.lossyScale();
  // A mirrored (negative) scale must still give positive half lengths.
  const Vector3 half{size_.x * 0.5f * std::abs(s.x), size_.y * 0.5f * std::abs(s.y),
                     size_.z * 0.5f * std::abs(s.z)};
  const Quaternion r = t.rotation();
  const Vector3 ax = r * Vector3::right;
  const Vector3 ay = r * Vector3::up;
  const Vector3 az = r * Vector3::forward;
  Bounds b;
  b.center = LocalToWorld(center_);
  // Each world extent sums the shares of the three box axes: a unit cube turned 45 degrees about
  // up gets 0.354 + 0.354, about 0.707, along x.
  b.extents = {std::abs(ax.x) * half.x + std::abs(ay.x) * half.y + std::abs(az.x) * half.z,
               std::abs(ax.y) * half.x + std::abs(ay.y) * half.y + std::abs(az.y) * half.z,
               std::abs(ax.z) * half.x + std::abs(ay.z) * half.y + std::abs(az.z) * half.z};
  return b;
}

}  // namespace engine
