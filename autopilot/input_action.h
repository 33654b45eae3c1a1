#pragma once

#include <algorithm>
#include <cmath>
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

  /// Largest drag in either axis, in pixels: far beyond any screen, and a value every float
  /// and its written text can carry both ways.
  static constexpr float kMaxDrag = 1e6f;

  Kind kind = Kind::kPress;
  std::string name;
  engine::KeyCode key = engine::KeyCode::kNone;
  engine::Vector2 value;
  std::string text;

  static InputAction Press(std::string_view widget) { return Make(Kind::kPress, widget); }
  static InputAction Hold(std::string_view widget) { return Make(Kind::kHold, widget); }
  static InputAction Release(std::string_view widget) { return Make(Kind::kRelease, widget); }
  /// Each axis is held to -1..1 (NaN counts as 0), as far as a stick goes.
  static InputAction Joystick(engine::Vector2 axis) {
    return Make(Kind::kJoystick, {}, Clamped(axis, 1.f));
  }
  static InputAction Key(engine::KeyCode key) { return MakeKey(Kind::kKey, key); }
  static InputAction HoldKey(engine::KeyCode key) { return MakeKey(Kind::kHoldKey, key); }
  static InputAction ReleaseKey(engine::KeyCode key) { return MakeKey(Kind::kReleaseKey, key); }
  /// Each axis is held to +-kMaxDrag (NaN counts as 0), so what is applied can be written
  /// down and read back.
  static InputAction Drag(engine::Vector2 delta) {
    return Make(Kind::kDrag, {}, Clamped(delta, kMaxDrag));
  }
  static InputAction Type(std::string_view field, std::string_view text) {
    InputAction a = Make(Kind::kType, field);
    a.text = std::string(text);
    return a;
  }

  bool operator==(const InputAction&) const = default;

 private:
  static float Clamped(float v, float limit) {
    return std::isnan(v) ? 0.f : std::clamp(v, -limit, limit);
  }
  static engine::Vector2 Clamped(engine::Vector2 v, float limit) {
    return {Clamped(v.x, limit), Clamped(v.y, limit)};
  }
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
