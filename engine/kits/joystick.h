#pragma once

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
/// offset from the box centre divided by the radius (half the smaller side), each component in
/// -1..1 and the whole clamped to the unit circle. onDragStart carries the axis at the press,
/// onDrag the axis each time the pointer moves, onDragEnd the last axis when the pointer lifts
/// or EndDrag is called, or the stick is hidden; the axis then reads zero. Destroying the stick
/// mid-drag ends it silently. The handle, when set, follows the axis.
class Joystick : public PointerHandler {
 public:
  Event<Vector2> onDragStart;
  Event<Vector2> onDrag;
  Event<Vector2> onDragEnd;
  /// Moves with the axis (anchoredPosition = axis * radius * handleRange); optional.
  Ref<RectTransform> handle;
  /// How far the handle travels, as a fraction of the radius.
  float handleRange = 1.f;
  /// Axes shorter than this read as zero.
  float deadZone = 0.f;

  Vector2 axis() const { return axis_; }
  float Horizontal() const { return axis_.x; }
  float Vertical() const { return axis_.y; }
  bool isDragging() const { return dragging_; }
  /// Ends the drag as if the finger had lifted: onDragEnd once; the finger must press again.
  void EndDrag();

  /// The axis a pointer at `screenPoint` gives, clamped; zero when the box is empty.
  Vector2 AxisAt(Vector2 screenPoint) const;
  /// Where a pointer gives `axis` (clamped to the unit circle), screen pixels.
  Vector2 ScreenPointFor(Vector2 axis) const;

  void OnPointerDown(const PointerEvent& event) override;
  void OnDrag(const PointerEvent& event) override;
  void OnPointerUp(const PointerEvent& event) override;
  void OnDisable() override;

  /// A joystick object (background Image and handle Image) under `parent`, `size` canvas units.
  static Joystick& Create(std::string name, Transform& parent, Vector2 size = {300.f, 300.f});

 private:
  void SetAxis(Vector2 axis);
  Vector2 axis_;
  bool dragging_ = false;
  int pointerId_ = -1;
};

}  // namespace engine
