#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"

namespace engine {
class Toggle;
}

namespace game {

/// A selectable catalogue item with a lock icon (child "ico_locked") and a picture (its first
/// child's image). Sits on the object of its toggle.
class VelToggle : public engine::Behaviour {
 public:
  engine::Ref<engine::Toggle> toggle;
  /// Called with the item's index and whether it is unlocked when the player selects it.
  std::function<void(int32_t index, bool isUnlocked)> onClickCallback;

  void Init(const std::string& sprite, int32_t index, bool isOn, bool isUnlocked);

 private:
  engine::Subscription selected_;
};

}  // namespace game
