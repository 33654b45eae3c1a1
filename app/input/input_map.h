#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/ref.h"
#include "engine/input/input.h"
#include "engine/math/vector2.h"

namespace engine {
class Joystick;
}

namespace app {

/// What a key does on the desktop. Every key but Escape also reaches engine::Input as itself;
/// these are the extra meanings the touch HUD needs a finger for. Escape is the desktop's back
/// key (game::BackNavigation): it never reaches the engine as the phone's back key, which
/// quits.
enum class KeyAction : uint8_t {
  kNone,
  kMoveForward,
  kMoveBack,
  kMoveLeft,
  kMoveRight,
  kJump,
  kSprint,
  kBite,
  kEat,
  kDrink,
  kPickUpOrDrop,
  kCallFamily,
  kMagic1,
  kMagic2,
  kMagic3,
  kMagic4,
  kMap,
  kMenu,
  kHelp,
  kBack,
  kCount
};

/// Turns desktop keys into what a person's fingers would do on the HUD, so the game sees the
/// same widget and joystick events either way and the engine's pointer routing decides what
/// is hit (a covered or hidden button does not take a key press either).
///
/// Movement keys hold a synthetic finger on the on-screen joystick (the object named
/// "joystick"): down at its centre, then at the point for the held direction, lifted when no
/// movement key is held. Action keys hold a finger on their button's centre from key down to
/// key up, so holding E or F keeps eating or drinking, Shift keeps sprinting, and a tap is a
/// click. A key whose button the scene does not have, or has hidden, does nothing more. Tab and
/// M close the menu and the map they opened, and Escape closes what is open, as the game's
/// back navigation decides. While a text field is being edited, keys only type.
class InputMap {
 public:
  /// Synthetic fingers use ids from here up, clear of the mouse (0) and real touches.
  static constexpr int kFirstPointerId = 1000;

  static KeyAction ActionFor(engine::KeyCode key);
  /// The HUD objects an action presses, tried in order; the first active one is used.
  static std::vector<std::string_view> ButtonsFor(KeyAction action);
  /// One line of the help: the keys it names, as a person reads them, and what they do.
  struct HelpEntry {
    std::vector<engine::KeyCode> keys;
    std::string_view label;
    std::string_view meaning;
  };
  /// Every key that does something, each in one entry.
  static const std::vector<HelpEntry>& HelpEntries();
  /// The controls as a person reads them, one line each: a title, the entries, the mouse.
  static std::vector<std::string> HelpLines();

  /// A key went down or up (not an auto-repeat). Feeds engine::Input at once.
  void OnKey(engine::KeyCode key, bool down);
  /// Once per frame, before the runtime's frame: moves the joystick finger.
  void Update();
  /// Lifts every synthetic finger and forgets held keys (window lost focus, scene changed).
  void ReleaseAll();

  bool helpShown() const { return helpShown_; }
  /// The current movement direction from the held keys, each axis -1..1, unit length or zero.
  engine::Vector2 MoveAxis() const;
  bool joystickHeld() const { return stickDown_; }

 private:
  struct Finger {
    bool down = false;
    engine::Vector2 position;
  };

  static int PointerIdFor(KeyAction action) {
    return kFirstPointerId + 1 + static_cast<int>(action);
  }
  void PressButton(KeyAction action);
  void ReleaseButton(KeyAction action);
  void LiftStick();

  std::array<bool, static_cast<size_t>(KeyAction::kCount)> held_{};
  std::array<Finger, static_cast<size_t>(KeyAction::kCount)> fingers_{};
  bool helpShown_ = false;

  engine::Ref<engine::Joystick> stick_;
  bool stickDown_ = false;
  engine::Vector2 stickPosition_;
};

}  // namespace app
