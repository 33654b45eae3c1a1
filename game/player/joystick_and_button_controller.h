#pragma once

#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "game/player/virtual_input.h"

namespace engine {
class Button;
}

namespace game {

class TouchJoystick;

/// Feeds a `TouchJoystick` and a set of on-screen buttons into the shared `VirtualInput`: the
/// stick each physics step, a button while it is held. Enabling or disabling it clears what it
/// writes, so no input outlives the controls.
class JoystickAndButtonController : public engine::Behaviour {
 public:
  engine::Ref<TouchJoystick> joystick;
  engine::Ref<engine::Button> fireButton;
  engine::Ref<engine::Button> fireButton2;
  engine::Ref<engine::Button> jumpButton;
  engine::Ref<engine::Button> gasButton;
  engine::Ref<engine::Button> breakButton;
  engine::Ref<engine::Button> steerLeft;
  engine::Ref<engine::Button> steerRight;

  void OnEnable() override;
  void OnDisable() override;
  void FixedUpdate() override;

 private:
  struct Binding {
    engine::Ref<engine::Button> button;
    engine::Subscription press;
    engine::Subscription release;
  };
  void Bind(engine::Ref<engine::Button> button, VirtualInput::Button which);
  static void ClearInput();
  std::vector<Binding> bindings_;
};

}  // namespace game
