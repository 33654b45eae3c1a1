#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/input/input.h"
#include "engine/math/vector2.h"

namespace autopilot {

/// One thing a player does with the controls, in the words a person would use: press this
/// button, push the stick that way, drag the view. The bot, input scripts and recordings all
/// speak this vocabulary, and the InputDriver turns each into the pointer and key events a
/// finger or a keyboard would make.
struct InputAction {
  enum class Kind : uint8_t {
    kPress,       // a click on the widget `name`: down, then up the next frame
    kHold,        // a finger down on the widget `name` until kRelease
    kRelease,     // lifts the finger kHold put on `name`
    kJoystick,    // the on-screen stick pushed to `value` (-1..1 each); zero lifts the finger
    kKey,         // `key` down, then up the next frame
    kHoldKey,     // `key` down until kReleaseKey
    kReleaseKey,  // `key` up
    kDrag,        // a finger dragged across free screen by `value` pixels: swings the camera
    kType,        // focuses the text field `name`, types `text` and ends the edit
  };

  Kind kind = Kind::kPress;
  std::string name;
  engine::KeyCode key = engine::KeyCode::kNone;
  engine::Vector2 value;
  std::string text;

  static InputAction Press(std::string_view widget) { return Make(Kind::kPress, widget); }
  static InputAction Hold(std::string_view widget) { return Make(Kind::kHold, widget); }
  static InputAction Release(std::string_view widget) { return Make(Kind::kRelease, widget); }
  static InputAction Joystick(engine::Vector2 axis) { return Make(Kind::kJoystick, {}, axis); }
  static InputAction Key(engine::KeyCode key) { return MakeKey(Kind::kKey, key); }
  static InputAction HoldKey(engine::KeyCode key) { return MakeKey(Kind::kHoldKey, key); }
  static InputAction ReleaseKey(engine::KeyCode key) { return MakeKey(Kind::kReleaseKey, key); }
  static InputAction Drag(engine::Vector2 delta) { return Make(Kind::kDrag, {}, delta); }
  static InputAction Type(std::string_view field, std::string_view text) {
    InputAction a = Make(Kind::kType, field);
    a.text = std::string(text);
    return a;
  }

  bool operator==(const InputAction&) const = default;

 private:
  static InputAction Make(Kind kind, std::string_view name, engine::Vector2 value = {}) {
    InputAction a;
    a.kind = kind;
    a.name = std::string(name);
    a.value = value;
    return a;
  }
  static InputAction MakeKey(Kind kind, engine::KeyCode key) {
    InputAction a;
    a.kind = kind;
    a.key = key;
    return a;
  }
};

/// "press", "hold", "release", "joystick", "key", "hold-key", "release-key", "drag", "type".
std::string_view KindName(InputAction::Kind kind);
std::optional<InputAction::Kind> KindFromName(std::string_view name);

}  // namespace autopilot
