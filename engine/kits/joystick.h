#pragma once

#include <functional>
#include <string>

#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/math/vector2.h"
#include "engine/ui/pointer_handler.h"

namespace engine {

class GameObject;
class RectTransform;
class Transform;

/// An on-screen thumb stick. A press inside its box starts a drag; the axis is the pointer's
/// offset from the box centre divided by half the box's size on each axis, clamped to the unit
/// circle; a length at or below `deadZone` reads as zero, and `outputCurve` (when set) reshapes
/// the length, keeping the direction. onDragStart carries the axis at the press, onDrag the
/// axis each time the pointer moves (or, with `dragEveryFrame`, once per frame after the UI has
/// routed that frame's pointer input), onDragEnd the last axis when the pointer lifts or EndDrag
/// is called, or the stick is hidden. Released, the axis reads zero at once, or with `spring`
/// it winds down over the next frames without further events. Destroying the stick mid-drag
/// ends it silently. The handle, when set, follows the axis.
class Joystick : public PointerHandler {
 public:
  Event<Vector2> onDragStart;
  Event<Vector2> onDrag;
  Event<Vector2> onDragEnd;
  /// Moves with the axis (anchoredPosition = axis * radius * handleRange); optional.
  Ref<RectTransform> handle;
  /// How far the handle travels, as a fraction of the radius.
  float handleRange = 1.f;
  /// Axes no longer than this read as zero.
  float deadZone = 0.f;
  /// After release the axis shrinks by axis x unscaled frame time x spring each frame, and is
  /// zero once no longer than 0.0001; 0 zeroes it at release.
  float spring = 0.f;
  /// Maps the clamped length (0..1) to the output length; unset leaves the stick unshaped.
  std::function<float(float)> outputCurve;
  /// onDrag once per frame for as long as the drag lasts, moved or not.
  bool dragEveryFrame = false;

  Vector2 axis() const { return axis_; }
  float Horizontal() const { return axis_.x; }
  float Vertical() const { return axis_.y; }
  bool isDragging() const { return dragging_; }
  /// Ends the drag as if the finger had lifted: onDragEnd once; the finger must press again.
  void EndDrag();

  /// The axis a pointer at `screenPoint` gives, clamped, dead zone and curve applied; zero when
  /// the box is empty.
  Vector2 AxisAt(Vector2 screenPoint) const;
  /// Where a pointer gives the unshaped `axis` (clamped to the unit circle), screen pixels.
  Vector2 ScreenPointFor(Vector2 axis) const;

  void OnPointerDown(const PointerEvent& event) override;
  void OnDrag(const PointerEvent& event) override;
  void OnPointerUp(const PointerEvent& event) override;
  void OnDisable() override;
  void LateUpdate() override;

  /// A joystick object (background Image and handle Image) under `parent`, `size` canvas units.
  static Joystick& Create(std::string name, Transform& parent, Vector2 size = {300.f, 300.f});

 private:
  void SetAxis(Vector2 axis);
  void Release();
  Vector2 axis_;
  bool dragging_ = false;
  int pointerId_ = -1;
};

}  // namespace engine
