#pragma once

#include <array>

#include "engine/math/bounds.h"
#include "engine/math/matrix4x4.h"
#include "engine/math/vector3.h"

namespace engine {

/// Plane as Dot(normal, p) + distance = 0; the normal is unit length and points to the side
/// that counts as inside.
struct Plane {
  Vector3 normal = Vector3::up;
  float distance = 0.f;

  Plane() = default;
  Plane(Vector3 planeNormal, float planeDistance) : normal(planeNormal), distance(planeDistance) {}
  /// Through `point`, facing `inNormal` (normalised here).
  Plane(Vector3 inNormal, Vector3 point);

  /// Positive on the inside, in world units.
  float GetDistanceToPoint(Vector3 point) const { return Vector3::Dot(normal, point) + distance; }
};

/// The six planes of a view volume, normals facing inwards.
class Frustum {
 public:
  enum Side { kLeft = 0, kRight, kBottom, kTop, kNear, kFar, kSideCount };

  /// Contains everything until built from a matrix.
  Frustum();
  /// From projection * worldToCamera (OpenGL clip space, as Camera builds it).
  static Frustum FromMatrix(const Matrix4x4& worldToClip);

  const std::array<Plane, kSideCount>& planes() const { return planes_; }
  const Plane& plane(Side side) const { return planes_[side]; }

  bool Contains(Vector3 point) const;
  /// Conservative: false only when the box lies wholly outside one plane, so a box hugging a
  /// corner from outside may still count as inside.
  bool Intersects(const Bounds& box) const;

 private:
  std::array<Plane, kSideCount> planes_;
};

}  // namespace engine
