#pragma once

#include "engine/math/vector3.h"

namespace engine {

/// Half-line from origin along a unit direction (world units).
struct Ray {
  Vector3 origin;
  Vector3 direction = Vector3::forward;

  Ray() = default;
  /// The direction is normalised; a zero direction stays zero.
  Ray(Vector3 rayOrigin, Vector3 rayDirection)
      : origin(rayOrigin), direction(rayDirection.normalized()) {}

  /// Point `distance` units along the ray.
  Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace engine
