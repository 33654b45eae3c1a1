#pragma once

#include "engine/core/component.h"
#include "engine/math/bounds.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"

namespace engine {

class Rigidbody;
class PhysicsWorld;
namespace physics_detail {
class WorldImpl;
}

enum class ColliderKind { kBox, kSphere, kCapsule, kTerrain, kMesh };

/// A shape in the physics world. Colliders on an object with a Rigidbody, and on its children
/// that have no body of their own, move with that body as one compound; any other collider is
/// static and follows its transform. Triggers report overlaps instead of colliding; the ground
/// (a TerrainCollider) is the one thing they do not report, since every sensing sphere near the
/// ground would overlap it all the time and nothing wants to hear it.
class Collider : public Component {
 public:
  ~Collider() override;

  ColliderKind kind() const { return kind_; }

  bool enabled() const { return enabled_; }
  /// A disabled collider leaves the world; its contacts and triggers get their Exit.
  void SetEnabled(bool enabled);
  bool isTrigger() const { return isTrigger_; }
  void SetIsTrigger(bool isTrigger);

  /// World-space box around the shape; empty (zero size at the origin) while disabled or
  /// inactive.
  Bounds bounds() const;
  /// The body this collider moves with, or null for a static collider.
  Rigidbody* attachedRigidbody() const;
  /// Whether a world point lies inside the shape's volume. Surfaces (terrain, mesh) have none.
  virtual bool ContainsPoint(Vector3 worldPoint) const = 0;

 protected:
  explicit Collider(ColliderKind kind) : kind_(kind) {}

  /// Shape data changed: the world rebuilds the shape before its next step or query.
  void ShapeChanged();
  /// Bounds from the current transform, for an enabled collider.
  virtual Bounds ComputeBounds() const = 0;

  /// Object-space point to world space, and a world point back to object space.
  Vector3 LocalToWorld(Vector3 local) const;
  Vector3 WorldToLocal(Vector3 world) const;

  void OnEngineActivate() override;
  void OnEngineDeactivate() override;

 private:
  friend class PhysicsWorld;
  friend class physics_detail::WorldImpl;
  void Register();
  void Unregister();

  ColliderKind kind_;
  bool enabled_ = true;
  bool isTrigger_ = false;
  bool inWorld_ = false;  // active in the hierarchy (enabled or not)
  int slot_ = -1;         // the world's record while registered
};

}  // namespace engine
