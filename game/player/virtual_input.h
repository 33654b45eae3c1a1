#pragma once

#include <array>

#include "engine/math/vector2.h"

namespace game {

/// A store of virtual stick axes and buttons shared by every scene object: on-screen controls
/// write it, movers read it, so the two never hold references to each other. All values start at
/// 0 / false and go back there when the process state is reset.
class VirtualInput {
 public:
  enum Axis { kVertical = 0, kHorizontal = 1, kLookVertical = 2, kLookHorizontal = 3, kAxisCount };
  enum Button {
    kNone = 0,
    kJump = 1,
    kFire = 2,
    kFireAlt = 3,
    kGas = 4,
    kBreak = 5,
    kSteerLeft = 6,
    kSteerRight = 7,
    kRun = 8,
    kButtonCount
  };

  /// The one shared store.
  static VirtualInput& Shared();

  /// An axis or button outside its enumeration logs an error and reads 0 / false.
  float GetAxis(Axis axis) const;
  void SetAxis(Axis axis, float value);
  bool GetButton(Button button) const;
  void SetButton(Button button, bool value);

  /// The values of the two axes as (x, y).
  engine::Vector2 UpdateAxis(Axis horizontal, Axis vertical) const;
  /// The heading of a stick deflection, radians clockwise from straight ahead (+vertical):
  /// 0 for no deflection, a quarter turn for full right, a half turn for full back.
  static float GetRotation(float horizontal, float vertical);

  void Clear();

 private:
  std::array<float, kAxisCount> axes_{};
  std::array<bool, kButtonCount> buttons_{};
};

}  // namespace game
