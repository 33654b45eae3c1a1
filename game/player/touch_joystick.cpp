/*
 * Turns one finger's screen position into a shaped stick vector. Start measures the base and the
 * thumb's rest place, which the later steps depend on. The pointer handlers only record which
 * finger holds the thumb and where it is; LateUpdate then moves the thumb and recomputes both axes
 * from that record. Release and disabling go through Reset, which zeroes the output.
 */
#include "game/player/touch_joystick.h"

#include <cmath>

#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

namespace game {
namespace {

constexpr float kExpScale = 1.7182817f;  // e - 1: full deflection gives full force

}  // namespace

float TouchJoystick::Shape(ForceType type, float m) {
  // Each curve maps 0 to 0 and 1 to 1. At m = 0.5, kCubic squares it to 0.25, kExp gives about
  // 0.38 and kLinear 0.5.
  switch (type) {
    case kCubic:
      return m * m;
    case kExp:
      return (std::exp(m) - 1.f) / kExpScale;
    case kLinear:
      break;
  }
  return m;
}

float TouchJoystick::GetAngleRad() const {
  if (rawAxis.x == 0.f && rawAxis.y == 0.f) return 0.f;
  // Both signs count: straight down must read as a half turn, not as straight up.
  return std::atan2(rawAxis.x, rawAxis.y);
}

void TouchJoystick::Start() {
  axis = rawAxis = engine::Vector2::zero;
  if (engine::RectTransform* base = back.Get()) {
    const engine::Canvas* canvas = base->canvas();
    const float scale = canvas ? canvas->scaleFactor() : 1.f;
    const engine::Rect box = base->rect();
    // Pointer offsets are in screen pixels, so canvas units are scaled here: width 200 at scale
    // 1.5 gives size.x 300 and radius 150.
    size = {box.width * scale, box.height * scale};
    radius = 0.5f * size.x;
  }
  if (engine::RectTransform* t = thumb.Get()) {
    // Must be read before the Reset below, which writes this place back to the thumb.
    thumbStartPosition = t->anchoredPosition();
    thumbStartScreenPosition = t->WorldRect().center();
  }
  Reset();
}

void TouchJoystick::Reset() {
  thumbDrag = false;
  pointerId_ = -1;
  if (engine::RectTransform* t = thumb.Get()) t->SetAnchoredPosition(thumbStartPosition);
  axis = rawAxis = engine::Vector2::zero;
}

void TouchJoystick::OnThumbPress(const engine::PointerEvent& event) {
  if (thumbDrag) return;  // a second finger does not take the thumb over
  thumbDrag = true;
  pointerId_ = event.pointerId;
  pointerPosition_ = event.position;
}

void TouchJoystick::OnThumbRelease() { Reset(); }

void TouchJoystick::OnPointerDown(const engine::PointerEvent& event) { OnThumbPress(event); }

void TouchJoystick::OnDrag(const engine::PointerEvent& event) {
  if (thumbDrag && event.pointerId == pointerId_) pointerPosition_ = event.position;
}

void TouchJoystick::OnPointerUp(const engine::PointerEvent& event) {
  if (thumbDrag && event.pointerId == pointerId_) OnThumbRelease();
}

void TouchJoystick::OnDisable() { Reset(); }

void TouchJoystick::LateUpdate() {
  // After the UI has routed this frame's pointer moves.
  if (!thumbDrag || radius <= 0.f) return;
  localClickPoint =
      engine::Vector2::ClampMagnitude(pointerPosition_ - thumbStartScreenPosition, radius);
  if (engine::RectTransform* t = thumb.Get()) {
    const engine::Canvas* canvas = t->canvas();
    const float scale = canvas ? canvas->scaleFactor() : 1.f;
    t->SetAnchoredPosition(thumbStartPosition + localClickPoint / scale);
  }
  // With radius 100 and offset (30, 40), rawAxis is (0.3, 0.4), length 0.5; kCubic makes m 0.25
  // and axis (0.15, 0.2).
  rawAxis = localClickPoint / radius;
  const float angle = GetAngleRad();
  const float m = Shape(forceType, rawAxis.magnitude());
  axis = {m * std::sin(angle), m * std::cos(angle)};
}

}  // namespace game
