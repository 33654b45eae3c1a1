#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"

namespace engine {
class Transform;
}

namespace game {

/// The lightning bolt: it races ahead the way its caster faces and is gone after two seconds.
class Propeller : public engine::Behaviour {
 public:
  static constexpr float kLifetime = 2.f;
  static constexpr float kSpeed = 25.f;  // world units per second

  engine::Ref<engine::Transform> myTransform;
  engine::Ref<engine::Transform> playerTransform;

  void Init(engine::Transform& player);
  void Update() override;
};

}  // namespace game
