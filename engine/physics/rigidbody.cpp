/*
 * Passes calls on a body to its Bullet object while it has a slot in the world, and to plain
 * members while it has none, so velocities and sleep can be set before activation. Settings such
 * as mass, drag and constraints are stored in members first and then announced with BodyChanged.
 * Velocities and forces go through RigidOf, which brings a queued body up to date before handing
 * it out. MovePosition and MoveRotation only leave a target in the world's record. Deactivation
 * resets the slot to -1, which sends later calls back to the members.
 */
#include "engine/physics/rigidbody.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/physics/detail/world_impl.h"
#include "engine/physics/physics_world.h"

namespace engine {
namespace {

// The Bullet body, built first when the component joined or changed since the last step, so
// a body added this frame already takes forces and velocities.
btRigidBody* RigidOf(int slot) {
  PhysicsWorld* world = PhysicsWorld::Find();
  if (!world) return nullptr;
  physics_detail::BodyRecord* record = world->impl().body(slot);
  if (!record) return nullptr;
  // No flush happens while the simulation step runs. A call made then gets the rigid the record
  // already holds, or null if none has been built, and callers treat null like a body outside the
  // world.
  if (record->queued && !world->inSimulationStep()) world->impl().Flush();
  return record->rigid.get();
}

// Unlike RigidOf this does not flush: a move target is written to the record itself, so no Bullet
// body has to exist yet.
physics_detail::BodyRecord* RecordOf(int slot) {
  PhysicsWorld* world = PhysicsWorld::Find();
  return world ? world->impl().body(slot) : nullptr;
}

// One NaN or infinite component refuses the whole vector; in the simulation it would spread to the
// body's pose.
bool Finite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

using physics_detail::FromBt;
using physics_detail::ToBt;

Rigidbody::~Rigidbody() = default;

void Rigidbody::OnEngineActivate() {
  // A body that already has a slot is not added a second time.
  if (slot_ < 0) PhysicsWorld::Get().AddBody(*this);
}

void Rigidbody::OnEngineDeactivate() {
  if (slot_ < 0) return;
  // Find rather than Get, because during shutdown the world may be gone and Get would create one
  // just to leave it. The slot is cleared in either case.
  if (PhysicsWorld* world = PhysicsWorld::Find()) world->RemoveBody(*this);
  slot_ = -1;
}

void Rigidbody::SetMass(float mass) {
  // Written as !(mass > 0) so that NaN, which fails every ordered comparison, is refused along
  // with zero and negative values. Infinity passes that test and needs isfinite.
  ENGINE_FAIL_COND_MSG(!(mass > 0.f) || !std::isfinite(mass), "Rigidbody",
                       "mass must be > 0; ignored");
  mass_ = mass;
  // Without a slot there is nobody to tell, and the value simply stays in the member.
  if (PhysicsWorld* world = PhysicsWorld::Find(); world && slot_ >= 0) world->BodyChanged(*this);
}

void Rigidbody::SetDrag(float drag) {
  ENGINE_FAIL_COND_MSG(!(drag >= 0.f), "Rigidbody", "drag must be >= 0; ignored");
  drag_ = drag;
  if (PhysicsWorld* world = PhysicsWorld::Find(); world && slot_ >= 0) world->BodyChanged(*this);
}

void Rigidbody::SetAngularDrag(float angularDrag) {
  ENGINE_FAIL_COND_MSG(!(angularDrag >= 0.f), "Rigidbody", "angular drag must be >= 0; ignored");
  angularDrag_ = angularDrag;
  if (PhysicsWorld* world = PhysicsWorld::Find(); world && slot_ >= 0) world->BodyChanged(*this);
}

void Rigidbody::SetUseGravity(bool useGravity) {
  // Setting the same value again returns early, so doing it every frame does not mark the body as
  // changed.
  if (useGravity_ == useGravity) return;
  useGravity_ = useGravity;
  if (PhysicsWorld* world = PhysicsWorld::Find(); world && slot_ >= 0) world->BodyChanged(*this);
}

void Rigidbody::SetIsKinematic(bool isKinematic) {
  if (isKinematic_ == isKinematic) return;
  isKinematic_ = isKinematic;
  if (PhysicsWorld* world = PhysicsWorld::Find(); world && slot_ >= 0) world->BodyChanged(*this);
}

void Rigidbody::SetConstraints(RigidbodyConstraints constraints) {
  // The axis flags are bits 1 to 6, together 126. Other bits are dropped, so 127 is stored as 126.
  constraints_ = constraints & RigidbodyConstraints::kFreezeAll;
  if (PhysicsWorld* world = PhysicsWorld::Find(); world && slot_ >= 0) world->BodyChanged(*this);
}

Vector3 Rigidbody::velocity() const {
  // Bullet's value is the live one. SetVelocity does not update velocity_ while a Bullet body
  // exists, so the member counts only without one.
  if (const btRigidBody* rigid = RigidOf(slot_)) return FromBt(rigid->getLinearVelocity());
  return velocity_;
}

void Rigidbody::SetVelocity(Vector3 velocity) {
  ENGINE_FAIL_COND_MSG(!Finite(velocity), "Rigidbody", "velocity must be finite; ignored");
  btRigidBody* rigid = RigidOf(slot_);
  if (!rigid) {
    velocity_ = velocity;
    return;
  }
  if (rigid->isKinematicObject()) return;
  // The factor keeps frozen axes at zero: with X frozen, (0, 1, 1) turns a velocity of (3, 4, 0)
  // into (0, 4, 0).
  rigid->setLinearVelocity(ToBt(velocity) * rigid->getLinearFactor());
  // Writing a velocity does not wake a Bullet body, so it is woken here. A zero velocity leaves a
  // sleeping body asleep.
  if (velocity.sqrMagnitude() > 0.f) rigid->activate();
}

Vector3 Rigidbody::angularVelocity() const {
  if (const btRigidBody* rigid = RigidOf(slot_)) return FromBt(rigid->getAngularVelocity());
  return angularVelocity_;
}

void Rigidbody::SetAngularVelocity(Vector3 angularVelocity) {
  ENGINE_FAIL_COND_MSG(!Finite(angularVelocity), "Rigidbody",
                       "angular velocity must be finite; ignored");
  btRigidBody* rigid = RigidOf(slot_);
  if (!rigid) {
    angularVelocity_ = angularVelocity;
    return;
  }
  if (rigid->isKinematicObject()) return;
  rigid->setAngularVelocity(ToBt(angularVelocity) * rigid->getAngularFactor());
  // Unlike SetVelocity, this wakes the body even when the new value is zero.
  rigid->activate();
}

Vector3 Rigidbody::position() const {
  if (const btRigidBody* rigid = RigidOf(slot_)) {
    return FromBt(rigid->getWorldTransform().getOrigin());
  }
  return transform().position();
}

Quaternion Rigidbody::rotation() const {
  if (const btRigidBody* rigid = RigidOf(slot_)) {
    return FromBt(rigid->getWorldTransform().getRotation());
  }
  return transform().rotation();
}

void Rigidbody::AddForce(Vector3 force, ForceMode mode) {
  ENGINE_FAIL_COND_MSG(!Finite(force), "Rigidbody", "force must be finite; ignored");
  btRigidBody* rigid = RigidOf(slot_);
  // Outside the world a force is dropped, not kept for later as a velocity is.
  if (!rigid || rigid->isKinematicObject()) return;
  const btVector3 f = ToBt(force);
  switch (mode) {
    case ForceMode::kForce:
      rigid->applyCentralForce(f);
      break;
    case ForceMode::kAcceleration:
      // Bullet divides the force by the mass during the step, so multiplying first cancels it: 10
      // m/s^2 on 2 kg becomes 20 N, and 20 / 2 gives 10 again.
      rigid->applyCentralForce(f * mass_);
      break;
    case ForceMode::kImpulse:
      rigid->applyCentralImpulse(f);
      break;
    case ForceMode::kVelocityChange:
      // Bullet's force and impulse calls apply the linear factor themselves; a velocity written
      // directly needs it here, or frozen axes would move.
      rigid->setLinearVelocity(rigid->getLinearVelocity() + f * rigid->getLinearFactor());
      break;
  }
  rigid->activate();
}

void Rigidbody::AddTorque(Vector3 torque, ForceMode mode) {
  ENGINE_FAIL_COND_MSG(!Finite(torque), "Rigidbody", "torque must be finite; ignored");
  btRigidBody* rigid = RigidOf(slot_);
  if (!rigid || rigid->isKinematicObject()) return;
  const btVector3 t = ToBt(torque);
  // World inertia tensor from the local diagonal one: R * I * R^T.
  auto worldInertiaTimes = [rigid](const btVector3& v) {
    const btVector3& inv = rigid->getInvInertiaDiagLocal();
    // Bullet keeps the inverse inertia, where 0 marks an axis that torque cannot turn. An inverse
    // of 0.5 gives 2, and 0 stays 0 instead of dividing by zero.
    const btVector3 diag(inv.x() != 0 ? 1 / inv.x() : 0, inv.y() != 0 ? 1 / inv.y() : 0,
                         inv.z() != 0 ? 1 / inv.z() : 0);
    const btMatrix3x3& r = rigid->getWorldTransform().getBasis();
    // Read from the right: the transpose turns v into the body's own axes, the diagonal scales it
    // there, and r turns the result back to world axes.
    return r * (diag * (r.transpose() * v));
  };
  switch (mode) {
    case ForceMode::kForce:
      rigid->applyTorque(t);
      break;
    case ForceMode::kAcceleration:
      // The step multiplies torque by the inverse inertia, so multiplying by the inertia first
      // leaves the requested angular acceleration.
      rigid->applyTorque(worldInertiaTimes(t));
      break;
    case ForceMode::kImpulse:
      rigid->applyTorqueImpulse(t);
      break;
    case ForceMode::kVelocityChange:
      rigid->setAngularVelocity(rigid->getAngularVelocity() + t * rigid->getAngularFactor());
      break;
  }
  rigid->activate();
}

void Rigidbody::AddForceAtPosition(Vector3 force, Vector3 position, ForceMode mode) {
  ENGINE_FAIL_COND_MSG(!Finite(force) || !Finite(position), "Rigidbody",
                       "force and position must be finite; ignored");
  btRigidBody* rigid = RigidOf(slot_);
  if (!rigid || rigid->isKinematicObject()) return;
  const btVector3 f = ToBt(force);
  // Bullet wants the point relative to the centre of mass: a world point (3, 0, 0) on a body
  // centred at (1, 0, 0) gives an arm of (2, 0, 0).
  const btVector3 arm = ToBt(position) - rigid->getCenterOfMassPosition();
  switch (mode) {
    case ForceMode::kForce:
      rigid->applyForce(f, arm);
      break;
    case ForceMode::kAcceleration:
      rigid->applyForce(f * mass_, arm);
      break;
    case ForceMode::kImpulse:
      rigid->applyImpulse(f, arm);
      break;
    case ForceMode::kVelocityChange:
      // Goes through an impulse, since the turning part depends on the inertia. The linear part
      // still ignores mass: a change of 4 on 2 kg is an impulse of 8, and 8 / 2 = 4.
      rigid->applyImpulse(f * mass_, arm);
      break;
  }
  rigid->activate();
}

void Rigidbody::Sleep() {
  btRigidBody* rigid = RigidOf(slot_);
  if (!rigid) {
    sleeping_ = true;
    velocity_ = angularVelocity_ = Vector3::zero;
    return;
  }
  if (rigid->isKinematicObject()) return;
  // Velocities are cleared before the state changes; otherwise the body would resume its old
  // motion when woken.
  rigid->setLinearVelocity(btVector3(0, 0, 0));
  rigid->setAngularVelocity(btVector3(0, 0, 0));
  rigid->setActivationState(ISLAND_SLEEPING);
}

void Rigidbody::WakeUp() {
  btRigidBody* rigid = RigidOf(slot_);
  if (!rigid) {
    sleeping_ = false;
    return;
  }
  if (!rigid->isKinematicObject()) rigid->activate(true);
}

bool Rigidbody::IsSleeping() const {
  const btRigidBody* rigid = RigidOf(slot_);
  if (!rigid) return sleeping_;
  // A kinematic body rests in Bullet while nothing moves it; to the game it is never asleep.
  return !rigid->isKinematicObject() && rigid->getActivationState() == ISLAND_SLEEPING;
}

void Rigidbody::MovePosition(Vector3 position) {
  ENGINE_FAIL_COND_MSG(!Finite(position), "Rigidbody", "position must be finite; ignored");
  physics_detail::BodyRecord* record = RecordOf(slot_);
  if (!record) {
    // With no record there is no step to wait for, so the pose goes straight to the transform.
    transform().SetPosition(position);
    return;
  }
  // Only the latest target before the step counts. Position and rotation have separate flags, so
  // one can be moved without the other.
  record->hasMovePosition = true;
  record->movePosition = position;
}

void Rigidbody::MoveRotation(Quaternion rotation) {
  physics_detail::BodyRecord* record = RecordOf(slot_);
  if (!record) {
    transform().SetRotation(rotation.normalized());
    return;
  }
  record->hasMoveRotation = true;
  // Rotations must have unit length; a quaternion of length 2 keeps its direction and is stored
  // with length 1.
  record->moveRotation = rotation.normalized();
}

}  // namespace engine
