/*
 * Works out the sphere's world centre and radius from the transform at each query, while the
 * setters report changes through ShapeChanged.
 */
#include "engine/physics/sphere_collider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/transform.h"

namespace engine {

void SphereCollider::SetCenter(Vector3 center) {
  center_ = center;
  ShapeChanged();
}

void SphereCollider::SetRadius(float radius) {
  ENGINE_FAIL_COND_MSG(!(radius >= 0.f), "SphereCollider", "radius must be >= 0; ignored");
  radius_ = radius;
  ShapeChanged();
}

float SphereCollider::worldRadius() const {
  const Vector3 s = transform().lossyScale();
  // Under uneven scale the shape stays a sphere: radius 0.5 with scale (1, -4, 2) gives 2, abs
  // making the mirrored axis count.
  return radius_ * std::max({std::abs(s.x), std::abs(s.y), std::abs(s.z)});
}

bool SphereCollider::ContainsPoint(Vector3 worldPoint) const {
  const float r = worldRadius();
  return (worldPoint - LocalToWorld(center_)).sqrMagnitude() <= r * r;
}

Bounds SphereCollider::ComputeBounds() const {
  const float r = worldRadius();
  return Bounds(LocalToWorld(center_), Vector3(r, r, r) * 2.f);
}

}  // namespace engine
