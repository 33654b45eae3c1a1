/*
 * Turns what a person does with keys, fingers and text fields into input actions and passes them
 * on through Report. Keys come in one at a time through OnKey. Fingers are examined in
 * BeforeFrame, where a press fixes the finger's role until it lifts, while the joystick's axis and
 * the field being edited are read in AfterFrame. ReleaseAll ends whatever is still held, so no
 * hold is left without its release.
 */
#include "app/frontend/person_input_tap.h"

#include <algorithm>

#include "app/input/input_map.h"
#include "autopilot/input_driver.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/kits/joystick.h"
#include "engine/ui/input_field.h"
#include "engine/ui/pointer_handler.h"
#include "engine/ui/ui_system.h"

namespace app {
namespace {

using autopilot::InputAction;

bool Editing() {
  const engine::UiSystem* ui = engine::UiSystem::Find();
  return ui && ui->focusedField();
}

}  // namespace

void PersonInputTap::OnKey(engine::KeyCode key, bool down) {
  if (key == engine::KeyCode::kNone) return;
  bool& held = keysHeld_[static_cast<size_t>(key)];
  if (down) {
    // Keys typed into a field arrive with the edit's text; only a held key's release counts.
    if (held || Editing()) return;
    held = true;
    Report(InputAction::HoldKey(key));
    return;
  }
  if (!held) return;
  held = false;
  Report(InputAction::ReleaseKey(key));
}

void PersonInputTap::Lift(const Finger& finger, engine::Vector2 at) {
  switch (finger.role) {
    case Role::kWidget:
      Report(InputAction::Release(finger.widget));
      break;
    case Role::kDrag:
      // A drag is one action made at the lift: from (100, 50) to (130, 50) gives (30, 0). A tap on
      // empty space gives nothing.
      if (at != finger.from) Report(InputAction::Drag(at - finger.from));
      break;
    case Role::kStick:
      if (stickReported_) Report(InputAction::Joystick({}));
      stickReported_ = false;
      stickAxis_ = {};
      break;
    case Role::kField:
      break;
  }
}

void PersonInputTap::BeforeFrame() {
  if (!engine::Runtime::Exists()) return;
  engine::UiSystem* ui = engine::UiSystem::Find();
  for (const engine::Touch& touch : engine::Runtime::Get().input().pointers()) {
    if (touch.fingerId >= InputMap::kFirstPointerId) continue;  // the key map's fingers
    auto tracked = std::find_if(fingers_.begin(), fingers_.end(),
                                [&](const Finger& f) { return f.id == touch.fingerId; });
    // A finger already down when first seen is ignored, since its role depends on where it was
    // pressed.
    if (touch.downThisFrame && tracked == fingers_.end()) {
      Finger finger;
      finger.id = touch.fingerId;
      finger.from = touch.pressPosition;
      engine::PointerHandler* handler = ui ? ui->HandlerAt(touch.pressPosition) : nullptr;
      if (!handler) {
        finger.role = Role::kDrag;
      } else if (dynamic_cast<engine::Joystick*>(handler)) {
        finger.role = Role::kStick;
      } else if (handler->gameObject().GetComponent<engine::InputField>()) {
        finger.role = Role::kField;
      } else {
        finger.role = Role::kWidget;
        finger.widget = handler->gameObject().name;
        Report(InputAction::Hold(finger.widget));
      }
      fingers_.push_back(finger);
      tracked = fingers_.end() - 1;
    }
    // Not an else branch: a press and lift within one frame must report both the hold and the
    // release.
    if (tracked != fingers_.end() && !touch.held) {
      // Copied first, because erase invalidates the iterator.
      const Finger lifted = *tracked;
      fingers_.erase(tracked);
      Lift(lifted, touch.position);
    }
  }
}

void PersonInputTap::AfterFrame() {
  const bool onStick = std::any_of(fingers_.begin(), fingers_.end(),
                                   [](const Finger& f) { return f.role == Role::kStick; });
  if (onStick) {
    const engine::Joystick* stick = autopilot::InputDriver::FindJoystick();
    const engine::Vector2 axis = stick ? stick->axis() : engine::Vector2::zero;
    // A thumb resting on the centre is not a push yet: joystick 0 0 would lift it.
    if (axis != engine::Vector2::zero && (!stickReported_ || axis != stickAxis_)) {
      stickReported_ = true;
      stickAxis_ = axis;
      Report(InputAction::Joystick(axis));
    }
  }

  const engine::UiSystem* ui = engine::UiSystem::Find();
  engine::InputField* focused = ui ? ui->focusedField() : nullptr;
  if (engine::InputField* field = editing_.Get(); field && field != focused) {
    // The whole text is reported once, when focus leaves the field, rather than letter by letter.
    Report(InputAction::Type(field->gameObject().name, field->text()));
  }
  editing_ = focused;
}

void PersonInputTap::ReleaseAll() {
  for (size_t k = 0; k < keysHeld_.size(); ++k) {
    if (keysHeld_[k]) OnKey(static_cast<engine::KeyCode>(k), false);
  }
  const std::vector<Finger> fingers = std::move(fingers_);
  fingers_.clear();
  // Lifted at the press point, so an unfinished drag adds no movement while widgets and the stick
  // are still let go.
  for (const Finger& finger : fingers) Lift(finger, finger.from);
}

}  // namespace app
