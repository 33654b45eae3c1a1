#pragma once

#include <functional>
#include <optional>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"

namespace engine {
class GameObject;
}  // namespace engine

namespace game {

/// Shows `target` when `condition` comes to hold and hides it when it stops holding (checked
/// each frame; the first frame sets it either way): a control that can do nothing in the
/// present state is not offered. Between changes others may show or hide the target. Put it on
/// an object that stays active.
class ShownWhile : public engine::Behaviour {
 public:
  engine::Ref<engine::GameObject> target;
  std::function<bool()> condition;

  void Update() override;

 private:
  std::optional<bool> last_;
};

}  // namespace game
