#pragma once

#include <memory>

#include "engine/core/runtime.h"

namespace engine {

class Collider;
class Rigidbody;

namespace physics_detail {
class WorldImpl;
}

/// The runtime system behind the physics layer: one simulation step per fixed step, then the
/// contacts and triggers of that step delivered to behaviours. Colliders and bodies join and
/// leave it by themselves; game code uses Rigidbody, the colliders and Physics.
class PhysicsWorld final : public RuntimeSystem {
 public:
  PhysicsWorld();
  ~PhysicsWorld() override;

  /// The running runtime's world, created on first use.
  static PhysicsWorld& Get();
  /// The running runtime's world if it exists (null during shutdown or without a runtime).
  static PhysicsWorld* Find();

  void FixedStep() override;
  int order() const override { return system_order::kPhysics; }

  /// True only while the simulation itself runs (never while callbacks are delivered).
  bool inSimulationStep() const;
  /// Bodies and standalone collision objects in the simulation (for tests and diagnostics).
  int simulatedObjectCount() const;
  /// One bare simulation step of the current world: no transform sync, no callbacks. Lets a
  /// benchmark weigh the simulation alone against FixedStep in the same scene.
  void SimulateOnly();

  // Engine-side, called by the components.
  void AddCollider(Collider& collider);
  void RemoveCollider(Collider& collider);
  void ColliderChanged(Collider& collider);
  void AddBody(Rigidbody& body);
  void RemoveBody(Rigidbody& body);
  void BodyChanged(Rigidbody& body);
  physics_detail::WorldImpl& impl() { return *impl_; }

 private:
  std::unique_ptr<physics_detail::WorldImpl> impl_;
};

}  // namespace engine
