#pragma once

#include "engine/core/behaviour.h"

namespace game {

/// A particle effect that stops being drawn once the player touches it; the object stays.
class EffectRemover : public engine::Behaviour {
 public:
  void OnTriggerEnter(engine::Collider& other) override;
  void OnCollisionEnter(const engine::Collision& collision) override;

 private:
  void Touched(const engine::GameObject& other);
};

}  // namespace game
