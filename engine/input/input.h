#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/vector2.h"

namespace engine {

/// Keys the game and the front end know. kEscape doubles as the phone's back key.
enum class KeyCode : uint8_t {
  kNone,
  kA,
  kB,
  kC,
  kD,
  kE,
  kF,
  kG,
  kH,
  kI,
  kJ,
  kK,
  kL,
  kM,
  kN,
  kO,
  kP,
  kQ,
  kR,
  kS,
  kT,
  kU,
  kV,
  kW,
  kX,
  kY,
  kZ,
  kAlpha0,
  kAlpha1,
  kAlpha2,
  kAlpha3,
  kAlpha4,
  kAlpha5,
  kAlpha6,
  kAlpha7,
  kAlpha8,
  kAlpha9,
  kUpArrow,
  kDownArrow,
  kLeftArrow,
  kRightArrow,
  kSpace,
  kReturn,
  kTab,
  kBackspace,
  kEscape,
  kLeftShift,
  kRightShift,
  kLeftControl,
  kF1,
  kF2,
  kF3,
  kF4,
  kCount
};

/// "Escape", "A", "Alpha1", "UpArrow"...; kNone for an unknown name.
KeyCode KeyFromName(std::string_view name);
std::string_view KeyName(KeyCode key);

enum class TouchPhase : uint8_t { kBegan, kMoved, kStationary, kEnded, kCanceled };

/// One pointer as seen this frame. Positions are screen pixels, origin at the bottom-left
/// corner, y up (the front end converts from its window's convention).
struct Touch {
  int fingerId = 0;
  Vector2 position;
  Vector2 deltaPosition;  // pixels moved since the previous frame
  Vector2 pressPosition;  // where it went down
  TouchPhase phase = TouchPhase::kBegan;
  bool downThisFrame = false;  // went down since the previous frame (may also be up: a tap)
  bool upThisFrame = false;    // went up since the previous frame
  bool held = false;           // down at the end of the feeding
};

/// Key, pointer and text state per frame: fed by the front end (or a test) before the frame,
/// read by the game and the UI.
class Input {
 public:
  /// Pointer id 0 is the mouse (its left button); ids from 1 are touches.
  static constexpr int kMousePointerId = 0;

  /// A key went down or up since the last frame. Both in one frame count as a tap.
  void SetKey(KeyCode key, bool down);
  /// Clears the per-frame edges; called by the runtime at the end of every frame.
  void EndFrame();
  void ReleaseAll();

  bool GetKey(KeyCode key) const { return held_[Index(key)]; }
  bool GetKeyDown(KeyCode key) const { return downThisFrame_[Index(key)]; }
  bool GetKeyUp(KeyCode key) const { return upThisFrame_[Index(key)]; }

  /// A pointer at `position` (screen pixels), down or not. The first call with down=true
  /// begins it; moving while down is a drag; down=false ends it. A pointer that went down and up
  /// before one frame counts as a tap: down and up both this frame.
  void SetPointer(int id, Vector2 position, bool down);
  /// Mouse moves without a button still update mousePosition().
  void SetMousePosition(Vector2 position);
  /// Text typed since the last frame (UTF-8), for the focused input field.
  void AddInputString(std::string_view text);
  const std::string& inputString() const { return inputString_; }

  /// Every pointer down this frame, or up this frame, in the order they first went down.
  const std::vector<Touch>& pointers() const { return pointers_; }
  /// Touches only (pointers other than the mouse).
  std::vector<Touch> GetTouches() const;
  int touchCount() const;
  const Touch* FindPointer(int id) const;
  Vector2 mousePosition() const { return mousePosition_; }
  /// Mouse button 0 (left) only; other buttons read false.
  bool GetMouseButton(int button) const;
  bool GetMouseButtonDown(int button) const;
  bool GetMouseButtonUp(int button) const;

  /// From game code: the running runtime's input.
  static bool Key(KeyCode key);
  static bool KeyDown(KeyCode key);
  static bool KeyUp(KeyCode key);

 private:
  static size_t Index(KeyCode key) { return static_cast<size_t>(key); }
  static constexpr size_t kKeys = static_cast<size_t>(KeyCode::kCount);
  std::array<bool, kKeys> held_{};
  std::array<bool, kKeys> downThisFrame_{};
  std::array<bool, kKeys> upThisFrame_{};
  std::vector<Touch> pointers_;
  std::vector<Vector2> frameStartPositions_;  // parallel to pointers_
  Vector2 mousePosition_;
  std::string inputString_;
};

}  // namespace engine
