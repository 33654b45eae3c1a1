#pragma once

#include "engine/core/component.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"

namespace engine {

class PhysicsWorld;
namespace physics_detail {
class WorldImpl;
}

/// How AddForce and AddTorque read their argument.
enum class ForceMode {
  kForce,          // newtons, applied over the next step: dv = F / m * dt
  kAcceleration,   // m/s^2 over the next step, whatever the mass: dv = a * dt
  kImpulse,        // newton-seconds, at once: dv = I / m
  kVelocityChange  // m/s, at once, whatever the mass
};

/// Axes a body may not move along or turn about (world axes).
enum class RigidbodyConstraints : int {
  kNone = 0,
  kFreezePositionX = 1 << 1,
  kFreezePositionY = 1 << 2,
  kFreezePositionZ = 1 << 3,
  kFreezeRotationX = 1 << 4,
  kFreezeRotationY = 1 << 5,
  kFreezeRotationZ = 1 << 6,
  kFreezePosition = kFreezePositionX | kFreezePositionY | kFreezePositionZ,
  kFreezeRotation = kFreezeRotationX | kFreezeRotationY | kFreezeRotationZ,
  kFreezeAll = kFreezePosition | kFreezeRotation,
};

constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
  return static_cast<RigidbodyConstraints>(static_cast<int>(a) | static_cast<int>(b));
}
constexpr RigidbodyConstraints operator&(RigidbodyConstraints a, RigidbodyConstraints b) {
  return static_cast<RigidbodyConstraints>(static_cast<int>(a) & static_cast<int>(b));
}
constexpr RigidbodyConstraints operator~(RigidbodyConstraints a) {
  return static_cast<RigidbodyConstraints>(~static_cast<int>(a) &
                                           static_cast<int>(RigidbodyConstraints::kFreezeAll));
}
constexpr bool HasAny(RigidbodyConstraints set, RigidbodyConstraints flags) {
  return (static_cast<int>(set) & static_cast<int>(flags)) != 0;
}

/// Puts its object under physics. A dynamic body writes its pose to the transform after each
/// step; writing the transform teleports it at the next step. A kinematic body follows its
/// transform (or MovePosition / MoveRotation) and pushes dynamic bodies without being pushed.
/// The centre of mass is the object's origin.
class Rigidbody final : public Component {
 public:
  Rigidbody() = default;
  ~Rigidbody() override;

  /// Kilograms; must be > 0.
  float mass() const { return mass_; }
  void SetMass(float mass);
  /// Linear drag per second: each step the velocity is scaled by max(0, 1 - drag * dt).
  float drag() const { return drag_; }
  void SetDrag(float drag);
  float angularDrag() const { return angularDrag_; }
  void SetAngularDrag(float angularDrag);
  bool useGravity() const { return useGravity_; }
  void SetUseGravity(bool useGravity);
  bool isKinematic() const { return isKinematic_; }
  void SetIsKinematic(bool isKinematic);
  RigidbodyConstraints constraints() const { return constraints_; }
  void SetConstraints(RigidbodyConstraints constraints);

  /// World units per second. Frozen axes read and stay zero.
  Vector3 velocity() const;
  void SetVelocity(Vector3 velocity);
  /// Radians per second about each world axis.
  Vector3 angularVelocity() const;
  void SetAngularVelocity(Vector3 angularVelocity);

  /// The body's pose in the physics world (the transform's after a step).
  Vector3 position() const;
  Quaternion rotation() const;

  void AddForce(Vector3 force, ForceMode mode = ForceMode::kForce);
  /// Torque about the centre of mass, in world axes.
  void AddTorque(Vector3 torque, ForceMode mode = ForceMode::kForce);
  /// A force applied at a world point: also turns the body about its centre of mass.
  void AddForceAtPosition(Vector3 force, Vector3 position, ForceMode mode = ForceMode::kForce);

  /// Stops the body and lets it rest until something touches it or WakeUp is called.
  void Sleep();
  void WakeUp();
  bool IsSleeping() const;

  /// Moves the body to a pose at the next step: a kinematic body travels there (pushing what
  /// is in the way), a dynamic one is placed there.
  void MovePosition(Vector3 position);
  void MoveRotation(Quaternion rotation);

 protected:
  void OnEngineActivate() override;
  void OnEngineDeactivate() override;

 private:
  friend class PhysicsWorld;
  friend class physics_detail::WorldImpl;

  float mass_ = 1.f;
  float drag_ = 0.f;
  float angularDrag_ = 0.05f;
  bool useGravity_ = true;
  bool isKinematic_ = false;
  RigidbodyConstraints constraints_ = RigidbodyConstraints::kNone;
  // Held while the body is out of the world, handed over when it enters.
  Vector3 velocity_;
  Vector3 angularVelocity_;
  bool sleeping_ = false;
  int slot_ = -1;  // the world's record while in the world
};

}  // namespace engine
