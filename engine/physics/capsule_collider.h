#pragma once

#include "engine/physics/collider.h"

namespace engine {

enum class CapsuleDirection { kX = 0, kY = 1, kZ = 2 };

/// A capsule along one axis of the object: `height` is the full length including both caps
/// (never less than two radii), `radius` that of the caps.
class CapsuleCollider final : public Collider {
 public:
  CapsuleCollider() : Collider(ColliderKind::kCapsule) {}

  Vector3 center() const { return center_; }
  void SetCenter(Vector3 center);
  float radius() const { return radius_; }
  void SetRadius(float radius);
  float height() const { return height_; }
  void SetHeight(float height);
  CapsuleDirection direction() const { return direction_; }
  void SetDirection(CapsuleDirection direction);

  /// Radius and full height in world units (the object's scale applied).
  float worldRadius() const;
  float worldHeight() const;
  /// World end points of the inner segment (the caps' centres).
  void GetSegment(Vector3& a, Vector3& b) const;
  bool ContainsPoint(Vector3 worldPoint) const override;

 protected:
  Bounds ComputeBounds() const override;

 private:
  Vector3 center_;
  float radius_ = 0.5f;
  float height_ = 2.f;
  CapsuleDirection direction_ = CapsuleDirection::kY;
};

}  // namespace engine
