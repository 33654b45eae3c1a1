#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"

namespace engine {
class Transform;
}

namespace game {

/// The flight of an effect a ranged creature hurls: it flies straight at its target's point and
/// is gone when it gets there, hits the player, or has flown for `lifetime`. The object's
/// "SpecialEffect" tag is what hurts the player on contact.
class HurledEffect : public engine::Behaviour {
 public:
  engine::Ref<engine::Transform> target;
  float speed = 16.f;    // world units per second
  float lifetime = 4.f;  // seconds
  float arriveDistance = 0.3f;

  void Update() override;
  void OnCollisionEnter(const engine::Collision& collision) override;
  void OnTriggerEnter(engine::Collider& other) override;

 private:
  void Finish();

  float age_ = 0.f;
  bool finished_ = false;
};

}  // namespace game
