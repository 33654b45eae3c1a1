#pragma once

#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/math/vector3.h"

namespace engine {

class CharacterController;
class Collider;
class GameObject;
class Rigidbody;

/// Where the last Move touched something.
enum CollisionFlags : uint8_t {
  kCollidedNone = 0,
  kCollidedSides = 1,
  kCollidedAbove = 2,
  kCollidedBelow = 4,
};

/// What a Move bumped into, reported during the Move.
struct ControllerColliderHit {
  CharacterController* controller = nullptr;
  Collider* collider = nullptr;
  Rigidbody* rigidbody = nullptr;  // the collider's body, null when static
  GameObject* gameObject = nullptr;
  Vector3 point;
  Vector3 normal;
  Vector3 moveDirection;   // unit direction of the whole Move
  float moveLength = 0.f;  // world units the Move asked for
};

/// Moves its object as an upright capsule that slides along what it meets, without a body of
/// its own: a character walked by script (cutscene extras, a preview model) rather than pushed
/// by the simulation. It collides with the layers its object's layer collides with, ignores
/// triggers, and does not see colliders it already overlaps where a Move starts. Other bodies
/// do not collide with it: push them from onColliderHit.
class CharacterController final : public Component {
 public:
  float height = 2.f;       // world units, end to end
  float radius = 0.5f;      // world units
  Vector3 center;           // the capsule's centre in the object's own space (scale ignored)
  float slopeLimit = 45.f;  // degrees: steeper ground counts as a wall
  float skinWidth = 0.05f;  // world units kept between the capsule and what it touches

  /// Moves by `motion` (world units), sliding along what it meets; at most a few slides.
  /// Returns where it touched; onColliderHit is raised for every touch, during the call.
  CollisionFlags Move(Vector3 motion);

  /// Whether the last Move touched ground (a surface no steeper than slopeLimit below it).
  bool isGrounded() const { return (flags_ & kCollidedBelow) != 0; }
  CollisionFlags collisionFlags() const { return flags_; }
  /// World units per second of the last Move over the frame's game time (zero at time scale 0).
  Vector3 velocity() const { return velocity_; }

  Event<const ControllerColliderHit&> onColliderHit;

 private:
  CollisionFlags flags_ = kCollidedNone;
  Vector3 velocity_;
};

}  // namespace engine
