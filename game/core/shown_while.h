#pragma once

#include <functional>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"

namespace engine {
class GameObject;
}  // namespace engine

namespace game {

/// Shows `target` exactly while `condition` holds, checked each frame: a control that can do
/// nothing in the present state is not offered. Put it on an object that stays active.
class ShownWhile : public engine::Behaviour {
 public:
  engine::Ref<engine::GameObject> target;
  std::function<bool()> condition;

  void Update() override;
};

}  // namespace game
