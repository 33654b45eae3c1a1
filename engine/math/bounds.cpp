/*
 * Answers containment, overlap, distance and ray queries on a box stored as centre and half-size.
 * The queries work on corners derived from those two, and changes made through corners return to
 * the stored form in SetMinMax.
 */
#include "engine/math/bounds.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

void Bounds::SetMinMax(Vector3 minCorner, Vector3 maxCorner) {
  extents = (maxCorner - minCorner) * 0.5f;
  // Uses the extents just assigned, so the order of these two lines matters.
  center = minCorner + extents;
}

bool Bounds::Contains(Vector3 point) const {
  const Vector3 lo = min();
  const Vector3 hi = max();
  return point.x >= lo.x && point.x <= hi.x && point.y >= lo.y && point.y <= hi.y &&
         point.z >= lo.z && point.z <= hi.z;
}

void Bounds::Encapsulate(Vector3 point) {
  // Growing on one side also moves the centre, so both corners are rebuilt: 0..2 taking in 4
  // becomes centre 2, extent 2.
  SetMinMax(Vector3::Min(min(), point), Vector3::Max(max(), point));
}

void Bounds::Encapsulate(const Bounds& other) {
  SetMinMax(Vector3::Min(min(), other.min()), Vector3::Max(max(), other.max()));
}

void Bounds::Expand(float amount) { extents += Vector3(amount, amount, amount) * 0.5f; }

void Bounds::Expand(Vector3 amount) { extents += amount * 0.5f; }

bool Bounds::Intersects(const Bounds& other) const {
  const Vector3 lo = min();
  const Vector3 hi = max();
  const Vector3 otherLo = other.min();
  const Vector3 otherHi = other.max();
  return lo.x <= otherHi.x && hi.x >= otherLo.x && lo.y <= otherHi.y && hi.y >= otherLo.y &&
         lo.z <= otherHi.z && hi.z >= otherLo.z;
}

float Bounds::SqrDistance(Vector3 point) const {
  return (ClosestPoint(point) - point).sqrMagnitude();
}

Vector3 Bounds::ClosestPoint(Vector3 point) const {
  // Clamps each axis on its own, which leaves a point inside unchanged.
  return Vector3::Min(Vector3::Max(point, min()), max());
}

bool Bounds::IntersectRay(const Ray& ray, float* distance) const {
  // Slab test: the ray is inside the box between the largest entry and smallest exit.
  float enter = 0.f;
  float exit = std::numeric_limits<float>::infinity();
  const Vector3 lo = min();
  const Vector3 hi = max();
  for (int axis = 0; axis < 3; ++axis) {
    const float origin = ray.origin[axis];
    const float dir = ray.direction[axis];
    // A ray parallel to this pair of faces never crosses them, so the origin must already lie
    // between them; dividing by such a direction could yield infinities or NaN.
    if (std::fabs(dir) < 1e-12f) {
      if (origin < lo[axis] || origin > hi[axis]) return false;
      continue;
    }
    float t0 = (lo[axis] - origin) / dir;
    float t1 = (hi[axis] - origin) / dir;
    if (t0 > t1) std::swap(t0, t1);
    // Starting from 0 rejects boxes behind the origin: for 2..4 seen from 0 along -1, the swapped
    // times are -4 and -2, so exit falls below enter.
    enter = std::max(enter, t0);
    exit = std::min(exit, t1);
    if (enter > exit) return false;
  }
  if (distance != nullptr) *distance = enter;
  return true;
}

bool operator==(const Bounds& a, const Bounds& b) {
  return a.center == b.center && a.extents == b.extents;
}

}  // namespace engine
