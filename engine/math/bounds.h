#pragma once

#include "engine/math/ray.h"
#include "engine/math/vector3.h"

namespace engine {

/// Axis-aligned box in world units: centre and half-size (extents, each >= 0 for a valid box).
struct Bounds {
  Vector3 center;
  Vector3 extents;

  Bounds() = default;
  /// size is the full edge lengths.
  Bounds(Vector3 boxCenter, Vector3 size) : center(boxCenter), extents(size * 0.5f) {}

  Vector3 size() const { return extents * 2.f; }
  Vector3 min() const { return center - extents; }
  Vector3 max() const { return center + extents; }
  void SetSize(Vector3 size) { extents = size * 0.5f; }
  void SetMinMax(Vector3 minCorner, Vector3 maxCorner);

  /// Inclusive of the faces.
  bool Contains(Vector3 point) const;
  /// Grows to include the point or box.
  void Encapsulate(Vector3 point);
  void Encapsulate(const Bounds& other);
  /// Grows every edge length by amount (extents by amount / 2).
  void Expand(float amount);
  void Expand(Vector3 amount);
  /// True when the boxes overlap or touch.
  bool Intersects(const Bounds& other) const;
  /// Squared distance from the point to the box; 0 inside.
  float SqrDistance(Vector3 point) const;
  /// The point of the box nearest to `point` (the point itself when inside).
  Vector3 ClosestPoint(Vector3 point) const;
  /// Whether the ray hits the box; on a hit `distance` (optional) is the entry distance, 0 when
  /// the origin is inside.
  bool IntersectRay(const Ray& ray, float* distance = nullptr) const;
};

bool operator==(const Bounds& a, const Bounds& b);
inline bool operator!=(const Bounds& a, const Bounds& b) { return !(a == b); }

}  // namespace engine
