/*
 * Copies on-screen controls into the shared input state. Buttons write through press and release
 * callbacks that exist only while this behaviour is enabled, whereas the stick is polled in
 * FixedUpdate. OnEnable and OnDisable form a pair: the first fills `bindings_`, the second uses it
 * to undo the subscriptions.
 */
#include "game/player/joystick_and_button_controller.h"

#include "engine/ui/button.h"
#include "game/player/touch_joystick.h"

namespace game {

void JoystickAndButtonController::ClearInput() {
  VirtualInput& input = VirtualInput::Shared();
  input.SetAxis(VirtualInput::kHorizontal, 0.f);
  input.SetAxis(VirtualInput::kVertical, 0.f);
  for (VirtualInput::Button b :
       {VirtualInput::kFire, VirtualInput::kFireAlt, VirtualInput::kJump, VirtualInput::kGas,
        VirtualInput::kBreak, VirtualInput::kSteerLeft, VirtualInput::kSteerRight}) {
    input.SetButton(b, false);
  }
}

void JoystickAndButtonController::Bind(engine::Ref<engine::Button> button,
                                       VirtualInput::Button which) {
  engine::Button* b = button.Get();
  // Buttons left unset are skipped, so a layout may use only some of them.
  if (!b) return;
  Binding binding;
  binding.button = button;
  // `which` is captured by value because the callback runs after Bind has returned.
  binding.press = b->onPress.Add([which] { VirtualInput::Shared().SetButton(which, true); }, this);
  binding.release =
      b->onRelease.Add([which] { VirtualInput::Shared().SetButton(which, false); }, this);
  bindings_.push_back(binding);
}

void JoystickAndButtonController::OnEnable() {
  ClearInput();
  Bind(fireButton, VirtualInput::kFire);
  Bind(fireButton2, VirtualInput::kFireAlt);
  Bind(jumpButton, VirtualInput::kJump);
  Bind(gasButton, VirtualInput::kGas);
  Bind(breakButton, VirtualInput::kBreak);
  Bind(steerLeft, VirtualInput::kSteerLeft);
  Bind(steerRight, VirtualInput::kSteerRight);
}

void JoystickAndButtonController::OnDisable() {
  for (const Binding& binding : bindings_) {
    // A button may have been destroyed since it was bound, so its reference is checked before
    // unsubscribing.
    if (engine::Button* b = binding.button.Get()) {
      b->onPress.Remove(binding.press);
      b->onRelease.Remove(binding.release);
    }
  }
  // Emptied so that enabling again starts a fresh list.
  bindings_.clear();
  // A button held at this moment can no longer report its release, so its state is cleared here or
  // it would stay pressed.
  ClearInput();
}

void JoystickAndButtonController::FixedUpdate() {
  const TouchJoystick* stick = joystick.Get();
  if (!stick) return;
  VirtualInput& input = VirtualInput::Shared();
  input.SetAxis(VirtualInput::kHorizontal, stick->Axis().x);
  input.SetAxis(VirtualInput::kVertical, stick->Axis().y);
}

}  // namespace game
