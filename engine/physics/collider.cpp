/*
 * Keeps a collider registered with the physics world exactly while it is both active in the
 * hierarchy and enabled. Activation and SetEnabled both go through Register and Unregister, where
 * a non-negative slot_ means already registered and makes a repeated call harmless.
 */
#include "engine/physics/collider.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"

namespace engine {

Collider::~Collider() = default;

void Collider::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  if (!inWorld_) return;
  if (enabled_) {
    Register();
  } else {
    Unregister();
  }
}

void Collider::SetIsTrigger(bool isTrigger) {
  if (isTrigger_ == isTrigger) return;
  isTrigger_ = isTrigger;
  ShapeChanged();
}

Bounds Collider::bounds() const {
  if (!enabled_ || !gameObject().activeInHierarchy()) return Bounds();
  return ComputeBounds();
}

Rigidbody* Collider::attachedRigidbody() const { return GetComponentInParent<Rigidbody>(); }

void Collider::ShapeChanged() {
  if (slot_ < 0) return;
  if (PhysicsWorld* world = PhysicsWorld::Find()) world->ColliderChanged(*this);
}

Vector3 Collider::LocalToWorld(Vector3 local) const { return transform().TransformPoint(local); }
Vector3 Collider::WorldToLocal(Vector3 world) const {
  return transform().InverseTransformPoint(world);
}

void Collider::OnEngineActivate() {
  // Recorded for a disabled collider too, so that a later SetEnabled(true) knows to register it.
  inWorld_ = true;
  if (enabled_) Register();
}

void Collider::OnEngineDeactivate() {
  inWorld_ = false;
  Unregister();
}

void Collider::Register() {
  if (slot_ >= 0) return;
  PhysicsWorld::Get().AddCollider(*this);
}

void Collider::Unregister() {
  if (slot_ < 0) return;
  if (PhysicsWorld* world = PhysicsWorld::Find()) world->RemoveCollider(*this);
  // Cleared even when Find returns no world, since Register skips a collider whose slot is not
  // negative.
  slot_ = -1;
}

}  // namespace engine
