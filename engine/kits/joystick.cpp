/*
 * Turns pointer events on a UI box into an axis and drag events. A press claims one pointer, and
 * events from others are ignored until that drag ends. Every way of ending a drag clears the drag
 * state; a lift or EndDrag does so before onDragEnd, so listeners already see the stick released.
 * The axis then drops to zero at once or is wound down frame by frame in LateUpdate.
 */
#include "engine/kits/joystick.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/time/time.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_factory.h"
#include "engine/ui/ui_system.h"

namespace engine {

namespace {
constexpr float kSpringRestLength = 0.0001f;
}  // namespace

Vector2 Joystick::AxisAt(Vector2 screenPoint) const {
  const RectTransform* rt = rectTransform();
  if (!rt) return Vector2::zero;
  const Rect r = rt->WorldRect();
  if (r.width <= 0.f || r.height <= 0.f) return Vector2::zero;
  const Vector2 offset = screenPoint - r.center();
  // In a box 200 pixels wide, a pointer 150 to the right of the centre gives 1.5, which is clamped
  // to 1.
  const Vector2 axis =
      Vector2::ClampMagnitude({offset.x / (0.5f * r.width), offset.y / (0.5f * r.height)}, 1.f);
  const float length = axis.magnitude();
  // The second test matters for a negative deadZone: it keeps a zero length out of the division
  // below.
  if (length <= deadZone || length <= 0.f) return Vector2::zero;
  if (!outputCurve) return axis;
  // Rescales to the curve's length: for length 0.5 and a curve result of 0.25, the axis is halved.
  return axis * (outputCurve(length) / length);
}

Vector2 Joystick::ScreenPointFor(Vector2 axis) const {
  const RectTransform* rt = rectTransform();
  if (!rt) return Vector2::zero;
  const Rect r = rt->WorldRect();
  const Vector2 clamped = Vector2::ClampMagnitude(axis, 1.f);
  // Reverses the scaling in AxisAt: x 0.5 in a box 200 wide lies 50 pixels right of the centre.
  return r.center() + Vector2(clamped.x * 0.5f * r.width, clamped.y * 0.5f * r.height);
}

void Joystick::SetAxis(Vector2 axis) {
  // Stored before the checks, so the stick also works without a handle.
  axis_ = axis;
  RectTransform* h = handle.Get();
  const RectTransform* rt = rectTransform();
  if (!h || !rt) return;
  const Rect local = rt->rect();
  // The shorter side sets the radius, so the handle travels equally far both ways: a 300 by 200
  // box allows 100 units at handleRange 1.
  h->SetAnchoredPosition(axis * (0.5f * std::min(local.width, local.height) * handleRange));
}

void Joystick::OnPointerDown(const PointerEvent& event) {
  if (dragging_) return;  // a second finger on the stick is ignored
  dragging_ = true;
  pointerId_ = event.pointerId;
  SetAxis(AxisAt(event.position));
  onDragStart.Invoke(axis_);
}

void Joystick::OnDrag(const PointerEvent& event) {
  if (!dragging_ || event.pointerId != pointerId_) return;
  SetAxis(AxisAt(event.position));
  // With dragEveryFrame set, LateUpdate sends the event instead, so a move is not reported twice.
  if (!dragEveryFrame) onDrag.Invoke(axis_);
}

void Joystick::OnPointerUp(const PointerEvent& event) {
  if (!dragging_ || event.pointerId != pointerId_) return;
  // Copied first, because Release may zero the axis before onDragEnd reports it.
  const Vector2 last = axis_;
  dragging_ = false;
  pointerId_ = -1;
  Release();
  onDragEnd.Invoke(last);
}

void Joystick::Release() {
  if (spring <= 0.f) SetAxis(Vector2::zero);
  // Otherwise LateUpdate winds the axis down.
}

void Joystick::LateUpdate() {
  if (dragging_) {
    if (dragEveryFrame) onDrag.Invoke(axis_);
    return;
  }
  if (axis_ == Vector2::zero) return;
  // A long frame would carry the axis through zero to the other side; it stops at rest instead.
  const float keep = std::max(0.f, 1.f - Time::unscaledDeltaTime() * spring);
  // A frame of 0.1 s with spring 4 keeps 0.6 of the axis.
  const Vector2 next = axis_ * keep;
  // Shrinking by a fraction only creeps towards zero, so short lengths snap to it. A spring set to
  // 0 during the wind-down also ends it here.
  SetAxis(next.magnitude() <= kSpringRestLength || spring <= 0.f ? Vector2::zero : next);
}

void Joystick::EndDrag() {
  if (!dragging_) return;
  const int pointer = pointerId_;
  const Vector2 last = axis_;
  dragging_ = false;
  pointerId_ = -1;
  // The finger is still down: forget its press so its later moves and lift do nothing here.
  if (UiSystem* ui = UiSystem::Find()) ui->CancelPress(pointer);
  Release();
  onDragEnd.Invoke(last);
}

void Joystick::OnDisable() {
  if (!IsDestroying()) {
    EndDrag();               // hidden mid-drag: the player must not keep walking
    SetAxis(Vector2::zero);  // and a hidden stick does not spring back
    return;
  }
  // While being destroyed, the stick raises no event and leaves the handle alone, so axis_ is set
  // directly and not through SetAxis.
  if (UiSystem* ui = UiSystem::Find(); ui && dragging_) ui->CancelPress(pointerId_);
  dragging_ = false;
  pointerId_ = -1;
  axis_ = Vector2::zero;
}

Joystick& Joystick::Create(std::string name, Transform& parent, Vector2 size) {
  GameObject& go = CreateUiObject(name, parent, size);
  go.AddComponent<Image>().sprite = "joystick_background";
  // A child of the background at 40% of its size: 120 units for the default 300.
  GameObject& knob = CreateUiObject(name + "Handle", go.transform(), size * 0.4f);
  knob.AddComponent<Image>().sprite = "joystick_handle";
  auto& joystick = go.AddComponent<Joystick>();
  joystick.handle = RectTransform::Of(knob);
  return joystick;
}

}  // namespace engine
