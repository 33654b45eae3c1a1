/*
 * Turns key events into pointer and key input for the engine, so that keys work the on-screen
 * controls. OnKey runs per key change: it passes the key on, records the action in held_ and, for
 * actions with a button, puts a pointer down or lifts it there. Movement only changes held_;
 * Update reads it each frame and drives the joystick pointer. ReleaseAll resets both paths. Each
 * pointer remembers its last position, so a lift happens where the pointer was last put.
 */
#include "app/input/input_map.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/kits/joystick.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "game/core/back_navigation.h"

namespace app {
namespace {

using engine::KeyCode;

constexpr std::string_view kJoystickName = "joystick";

bool Editing() {
  const engine::UiSystem* ui = engine::UiSystem::Find();
  return ui && ui->focusedField();
}

size_t Slot(KeyAction action) { return static_cast<size_t>(action); }

}  // namespace

KeyAction InputMap::ActionFor(KeyCode key) {
  switch (key) {
    case KeyCode::kW:
    case KeyCode::kUpArrow:
      return KeyAction::kMoveForward;
    case KeyCode::kS:
    case KeyCode::kDownArrow:
      return KeyAction::kMoveBack;
    case KeyCode::kA:
    case KeyCode::kLeftArrow:
      return KeyAction::kMoveLeft;
    case KeyCode::kD:
    case KeyCode::kRightArrow:
      return KeyAction::kMoveRight;
    case KeyCode::kSpace:
      return KeyAction::kJump;
    case KeyCode::kLeftShift:
    case KeyCode::kRightShift:
      return KeyAction::kSprint;
    case KeyCode::kJ:
      return KeyAction::kBite;
    case KeyCode::kE:
      return KeyAction::kEat;
    case KeyCode::kF:
      return KeyAction::kDrink;
    case KeyCode::kP:
      return KeyAction::kPickUpOrDrop;
    case KeyCode::kQ:
      return KeyAction::kCallFamily;
    case KeyCode::kAlpha1:
      return KeyAction::kMagic1;
    case KeyCode::kAlpha2:
      return KeyAction::kMagic2;
    case KeyCode::kAlpha3:
      return KeyAction::kMagic3;
    case KeyCode::kAlpha4:
      return KeyAction::kMagic4;
    case KeyCode::kM:
      return KeyAction::kMap;
    case KeyCode::kTab:
      return KeyAction::kMenu;
    case KeyCode::kF1:
      return KeyAction::kHelp;
    case KeyCode::kEscape:
      return KeyAction::kBack;
    default:
      return KeyAction::kNone;
  }
}

// An empty list tells OnKey that the action has no button to press. Where two names are given,
// PressButton takes the first that it finds with a rect.
std::vector<std::string_view> InputMap::ButtonsFor(KeyAction action) {
  switch (action) {
    case KeyAction::kJump:
      return {"jumpButton"};
    case KeyAction::kSprint:
      return {"sprintButton"};
    case KeyAction::kBite:
      return {"attackButton", "biteButton"};
    case KeyAction::kEat:
      return {"eatButton"};
    case KeyAction::kDrink:
      return {"drinkButton"};
    case KeyAction::kPickUpOrDrop:
      return {"pickUpButton", "dropButton"};
    case KeyAction::kCallFamily:
      return {"callButton"};
    case KeyAction::kMagic1:
      return {"invincibilityButton"};
    case KeyAction::kMagic2:
      return {"iceBallButton"};
    case KeyAction::kMagic3:
      return {"fireballButton"};
    case KeyAction::kMagic4:
      return {"lighteningButton"};
    case KeyAction::kMap:
      return {"mapButton"};
    case KeyAction::kMenu:
      return {"menuButton"};
    default:
      return {};
  }
}

const std::vector<InputMap::HelpEntry>& InputMap::HelpEntries() {
  using K = KeyCode;
  static const std::vector<HelpEntry> entries = {
      {{K::kW, K::kA, K::kS, K::kD, K::kUpArrow, K::kLeftArrow, K::kDownArrow, K::kRightArrow},
       "W A S D / arrows",
       "move (the on-screen stick)"},
      {{K::kLeftShift, K::kRightShift}, "Shift (hold)", "sprint"},
      {{K::kSpace}, "Space", "jump"},
      {{K::kJ}, "J", "bite"},
      {{K::kE}, "E (hold)", "eat"},
      {{K::kF}, "F (hold)", "drink"},
      {{K::kP}, "P", "pick up / drop"},
      {{K::kQ}, "Q", "call your family"},
      {{K::kAlpha1, K::kAlpha2, K::kAlpha3, K::kAlpha4},
       "1 2 3 4",
       "magic: shield, ice, fire, lightning"},
      {{K::kM}, "M", "map; again to close it"},
      {{K::kTab}, "Tab", "menu; again to close it"},
      {{K::kEscape}, "Escape", "back: close what is open; at the start, quit"},
      {{K::kF1}, "F1", "show or hide this help"},
  };
  return entries;
}

std::vector<std::string> InputMap::HelpLines() {
  constexpr size_t kKeyColumn = 19;
  std::vector<std::string> lines = {"Controls"};
  auto line = [&](std::string_view keys, std::string_view meaning) {
    std::string text(keys);
    // Pads to 19 characters, or to one space past a longer label: "J" gets 18 spaces, while a
    // label of 19 characters grows to 20 so it never runs into the meaning.
    text.resize(std::max(kKeyColumn, text.size() + 1), ' ');
    lines.push_back(text.append(meaning));
  };
  for (const HelpEntry& entry : HelpEntries()) line(entry.label, entry.meaning);
  line("Mouse / touch", "press buttons, drag to look around");
  return lines;
}

void InputMap::OnKey(KeyCode key, bool down) {
  if (key == KeyCode::kNone || !engine::Runtime::Exists()) return;
  const KeyAction action = ActionFor(key);
  if (action != KeyAction::kBack) engine::Runtime::Get().input().SetKey(key, down);
  if (action == KeyAction::kNone) return;
  if (action == KeyAction::kHelp) {
    // This path leaves held_ alone, so a repeated down would toggle the help again; it also runs
    // before the editing check, so the key works while typing.
    if (down) helpShown_ = !helpShown_;
    return;
  }
  // While a field is being edited the letters are text; releasing still lifts what was held.
  if (down && Editing()) return;
  bool& held = held_[Slot(action)];
  // Drops changes that change nothing. A press ignored during editing never set held, so its
  // release ends here too.
  if (held == down) return;
  held = down;
  if (action == KeyAction::kBack) {
    if (down) game::BackNavigation::Back();
    return;
  }
  // A press that closes the open menu or map is all the key does; its release lifts nothing.
  if (down && action == KeyAction::kMenu && game::BackNavigation::MenuKey()) return;
  // held stays true after such a press, so the release does reach ReleaseButton, which finds no
  // finger down and returns.
  if (down && action == KeyAction::kMap && game::BackNavigation::MapKey()) return;
  if (ButtonsFor(action).empty()) return;  // movement: Update moves the stick
  if (down) {
    PressButton(action);
  } else {
    ReleaseButton(action);
  }
}

engine::Vector2 InputMap::MoveAxis() const {
  // Opposite keys cancel: left and right together give 1 - 1 = 0.
  engine::Vector2 axis{(held_[Slot(KeyAction::kMoveRight)] ? 1.f : 0.f) -
                           (held_[Slot(KeyAction::kMoveLeft)] ? 1.f : 0.f),
                       (held_[Slot(KeyAction::kMoveForward)] ? 1.f : 0.f) -
                           (held_[Slot(KeyAction::kMoveBack)] ? 1.f : 0.f)};
  const float length = std::sqrt(axis.x * axis.x + axis.y * axis.y);
  // Forward and right give (1, 1) with length 1.414, scaled to about (0.707, 0.707), so a diagonal
  // pushes no further than a single key. The test avoids dividing zero by zero.
  return length > 0.f ? engine::Vector2{axis.x / length, axis.y / length} : engine::Vector2::zero;
}

void InputMap::Update() {
  if (!engine::Runtime::Exists()) return;
  engine::Input& input = engine::Runtime::Get().input();
  const engine::Vector2 axis = MoveAxis();
  const bool moving = axis.x != 0.f || axis.y != 0.f;
  if (!moving) {
    LiftStick();
    return;
  }
  engine::Joystick* stick = stick_.Get();
  if (!stickDown_) {
    engine::GameObject* object = engine::Runtime::Get().scene().Find(kJoystickName);
    stick = object ? object->GetComponent<engine::Joystick>() : nullptr;
    // stickDown_ is still false here, so the search is repeated next frame for as long as a
    // movement key is held.
    if (!stick) return;
    stick_ = stick;
    // As a thumb does: down on the centre, then out towards the direction next frame.
    stickPosition_ = stick->ScreenPointFor(engine::Vector2::zero);
    input.SetPointer(kFirstPointerId, stickPosition_, true);
    stickDown_ = true;
    return;
  }
  if (!stick) {  // the stick went away under the finger
    // Clearing the state lets the next frame look the joystick up afresh while keys are still
    // held.
    LiftStick();
    return;
  }
  stickPosition_ = stick->ScreenPointFor(axis);
  input.SetPointer(kFirstPointerId, stickPosition_, true);
}

void InputMap::LiftStick() {
  if (!stickDown_) return;
  // Without a runtime there is no input to tell, but the state below is still reset so a later
  // Update starts from a fresh press.
  if (engine::Runtime::Exists()) {
    engine::Runtime::Get().input().SetPointer(kFirstPointerId, stickPosition_, false);
  }
  stickDown_ = false;
  stick_ = nullptr;
}

void InputMap::PressButton(KeyAction action) {
  Finger& finger = fingers_[Slot(action)];
  if (finger.down) return;
  engine::Scene& scene = engine::Runtime::Get().scene();
  for (std::string_view name : ButtonsFor(action)) {
    engine::GameObject* object = scene.Find(name);
    if (!object) continue;
    const engine::RectTransform* rect = engine::RectTransform::Of(*object);
    if (!rect) continue;
    // The centre is stored so that ReleaseButton can lift at the same point even if the button has
    // since moved or gone. The pointer id is per action: kJump is 5, so its finger is 1000 + 1 + 5
    // = 1006, and 1000 itself stays with the joystick.
    finger.position = rect->WorldRect().center();
    finger.down = true;
    engine::Runtime::Get().input().SetPointer(PointerIdFor(action), finger.position, true);
    return;
  }
}

void InputMap::ReleaseButton(KeyAction action) {
  Finger& finger = fingers_[Slot(action)];
  if (!finger.down) return;
  finger.down = false;
  engine::Runtime::Get().input().SetPointer(PointerIdFor(action), finger.position, false);
}

void InputMap::ReleaseAll() {
  for (size_t i = 0; i < held_.size(); ++i) {
    const auto action = static_cast<KeyAction>(i);
    // A key still physically down has to be pressed again: its later release finds held_ false and
    // OnKey stops there.
    held_[i] = false;
    if (engine::Runtime::Exists()) ReleaseButton(action);
    // ReleaseButton was skipped if the runtime is gone, so the flag is cleared here for that case.
    fingers_[i].down = false;
  }
  LiftStick();
  if (engine::Runtime::Exists()) engine::Runtime::Get().input().ReleaseAll();
}

}  // namespace app
