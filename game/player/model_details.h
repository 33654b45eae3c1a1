#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"

namespace engine {
class Animator;
class Renderer;
class Transform;
}  // namespace engine

namespace game {

/// The marked points and parts of one model variant of a character.
class ModelDetails : public engine::Behaviour {
 public:
  engine::Ref<engine::Animator> animator;
  engine::Ref<engine::Transform> throwHandTransform;  // where thrown magic starts
  engine::Ref<engine::Transform> faceTransform;       // where the lightning bolt starts
  engine::Ref<engine::Transform> pickupLocation;      // mouth point for carried food
  engine::Ref<engine::Transform> dropLocation;        // where carried food is put down
  engine::Ref<engine::Transform> effectHitTarget;     // what creatures' effects aim at
  std::vector<engine::Ref<engine::Renderer>> modelRenderer;
  int32_t tatooMatIndex = 1;  // material slot of each renderer that carries the tattoo
};

}  // namespace game
