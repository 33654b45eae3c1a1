#pragma once

#include "engine/physics/collider.h"

namespace engine {

/// An oriented box: `center` and `size` in the object's space (scaled by the transform).
class BoxCollider final : public Collider {
 public:
  BoxCollider() : Collider(ColliderKind::kBox) {}

  Vector3 center() const { return center_; }
  void SetCenter(Vector3 center);
  /// Full edge lengths; each must be >= 0.
  Vector3 size() const { return size_; }
  void SetSize(Vector3 size);
  /// Meets a heightfield ground at its corners and at the ground's vertices under it instead of
  /// by an exact convex search: far cheaper, and as good for a body that stands and walks on
  /// the ground. Off unless asked for.
  bool groundContactByCorners() const { return groundContactByCorners_; }
  void SetGroundContactByCorners(bool byCorners);

  bool ContainsPoint(Vector3 worldPoint) const override;

 protected:
  Bounds ComputeBounds() const override;

 private:
  Vector3 center_;
  Vector3 size_ = Vector3::one;
  bool groundContactByCorners_ = false;
};

}  // namespace engine
