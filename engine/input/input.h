#pragma once

#include <array>
#include <cstdint>
#include <string_view>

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

/// Key state per frame: fed by the front end (or a test) before the frame, read by the game.
class Input {
 public:
  /// A key went down or up since the last frame. Both in one frame count as a tap.
  void SetKey(KeyCode key, bool down);
  /// Clears the per-frame edges; called by the runtime at the end of every frame.
  void EndFrame();
  void ReleaseAll();

  bool GetKey(KeyCode key) const { return held_[Index(key)]; }
  bool GetKeyDown(KeyCode key) const { return downThisFrame_[Index(key)]; }
  bool GetKeyUp(KeyCode key) const { return upThisFrame_[Index(key)]; }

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
};

}  // namespace engine
