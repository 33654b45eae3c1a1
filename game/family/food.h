#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"

namespace engine {
class BoxCollider;
class Rigidbody;
class SphereCollider;
}  // namespace engine

namespace game {

/// Switches a carcass between lying in the world and being carried in a mouth.
class Food : public engine::Behaviour {
 public:
  // The carcass's own parts, each only when present.
  engine::Ref<engine::BoxCollider> myBoxCollider;
  engine::Ref<engine::SphereCollider> mySphereCollider;
  engine::Ref<engine::Rigidbody> myRigidbody;
  /// In a mouth rather than lying in the world.
  bool isCarried = false;

  /// Carried: no collisions, moved only through its parent.
  void Pick();
  /// Lying again, put on whatever is below it. Put down at home, it feeds the family.
  void Drop();

  void Awake() override;

 private:
  void SetCarried(bool carried);
};

}  // namespace game
