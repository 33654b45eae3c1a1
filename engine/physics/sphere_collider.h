#pragma once

#include "engine/physics/collider.h"

namespace engine {

/// A sphere around `center` (object space). The radius scales with the largest axis of the
/// object's scale.
class SphereCollider final : public Collider {
 public:
  SphereCollider() : Collider(ColliderKind::kSphere) {}

  Vector3 center() const { return center_; }
  void SetCenter(Vector3 center);
  /// World units before scaling; must be >= 0.
  float radius() const { return radius_; }
  void SetRadius(float radius);

  /// The radius in world units.
  float worldRadius() const;
  bool ContainsPoint(Vector3 worldPoint) const override;

 protected:
  Bounds ComputeBounds() const override;

 private:
  Vector3 center_;
  float radius_ = 0.5f;
};

}  // namespace engine
