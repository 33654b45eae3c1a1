#pragma once

#include "engine/core/ref.h"
#include "engine/math/vector2.h"
#include "engine/ui/pointer_handler.h"

namespace engine {
class RectTransform;
}

namespace game {

/// A self-contained thumb stick for scenes that drive a character through `VirtualInput`. It
/// sits on its base box: a press there picks the thumb up, the thumb follows the finger within
/// the base's radius, and lifting drops it back to rest. The output length is shaped by
/// `forceType`; the direction always follows the thumb.
class TouchJoystick : public engine::PointerHandler {
 public:
  enum ForceType { kLinear = 0, kCubic = 1, kExp = 2 };

  engine::Ref<engine::RectTransform> back;
  engine::Ref<engine::RectTransform> thumb;
  ForceType forceType = kLinear;

  /// Shaped output, length at most 1.
  engine::Vector2 axis;
  /// Thumb offset over the radius, length at most 1.
  engine::Vector2 rawAxis;
  /// The base in screen pixels, and half its width.
  engine::Vector2 size;
  float radius = 0.f;
  bool thumbDrag = false;
  /// Where the thumb rests: its anchored place (canvas units) and its screen centre (pixels).
  engine::Vector2 thumbStartPosition;
  engine::Vector2 thumbStartScreenPosition;
  /// The last pointer offset from the rest place, clamped to the radius, pixels.
  engine::Vector2 localClickPoint;

  engine::Vector2 Axis() const { return axis; }
  engine::Vector2 RawAxis() const { return rawAxis; }
  /// Heading of the thumb, radians clockwise from up; 0 at rest.
  float GetAngleRad() const;
  /// Length of the shaped output.
  float GetForce() const { return axis.magnitude(); }
  /// The shaped length for a raw length `m` in 0..1.
  static float Shape(ForceType type, float m);

  /// Picks the thumb up under the pointer / drops it back to rest.
  void OnThumbPress(const engine::PointerEvent& event);
  void OnThumbRelease();
  void Reset();

  void OnPointerDown(const engine::PointerEvent& event) override;
  void OnDrag(const engine::PointerEvent& event) override;
  void OnPointerUp(const engine::PointerEvent& event) override;
  void Start() override;
  void LateUpdate() override;
  void OnDisable() override;

 private:
  int pointerId_ = -1;
  engine::Vector2 pointerPosition_;
};

}  // namespace game
