#pragma once

#include <cstdint>

#include "engine/core/behaviour.h"

namespace engine {
class Collider;
}

namespace game {

class VelPlayer;

/// A mushroom the player eats on the spot for adventure points.
class Mushroom : public engine::Behaviour {
 public:
  static constexpr int32_t kReward = 1000;  // adventure points

  /// The eat bar filled: reward, sound, and the mushroom goes with its minimap marker.
  void Eat();

  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerStay(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;

 private:
  static VelPlayer* PlayerOf(engine::Collider& other);
};

}  // namespace game
