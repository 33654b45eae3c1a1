#pragma once

#include <vector>

#include "engine/math/vector3.h"

namespace engine {

class Collider;
class GameObject;
class Rigidbody;

/// One point of a contact, seen from the collider receiving the callback.
struct ContactPoint {
  Vector3 point;                     // world position, midway between the two surfaces
  Vector3 normal;                    // unit, from the other collider towards this one
  float separation = 0.f;            // world units; negative when the shapes overlap
  Collider* thisCollider = nullptr;  // valid for the duration of the callback
  Collider* otherCollider = nullptr;
};

/// A contact reported to OnCollisionEnter/Stay/Exit. The pointers are valid for the duration
/// of the callback; keep a Ref to hold on to any of them.
class Collision {
 public:
  Collider* collider = nullptr;        // the other collider
  Rigidbody* rigidbody = nullptr;      // the other collider's body, or null when static
  GameObject* gameObject = nullptr;    // the other collider's object
  std::vector<ContactPoint> contacts;  // empty for an Exit
  /// Velocity of the other side relative to this one just before the step (world units/s).
  Vector3 relativeVelocity;

  int contactCount() const { return static_cast<int>(contacts.size()); }
  const ContactPoint& GetContact(int index) const {
    return contacts.at(static_cast<size_t>(index));
  }
};

}  // namespace engine
