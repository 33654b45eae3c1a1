/*
 * Holds a number inside a range and mirrors it in the anchors of the fill and the handle. Changes
 * from code, a bound or the pointer all end in Set, which constrains, stores, redraws and then
 * notifies. A pointer position becomes a 0 to 1 fraction of the box and then a value;
 * UpdateVisuals goes the other way, from value to fraction to anchors.
 */
#include "engine/ui/slider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/math/mathf.h"
#include "engine/ui/rect_transform.h"

namespace engine {

void Slider::SetMinValue(float v) {
  ENGINE_FAIL_COND_MSG(std::isnan(v), "Slider", "minValue is NaN; ignored");
  minValue_ = v;
  Set(value_, true);
}

void Slider::SetMaxValue(float v) {
  ENGINE_FAIL_COND_MSG(std::isnan(v), "Slider", "maxValue is NaN; ignored");
  maxValue_ = v;
  Set(value_, true);
}

void Slider::SetWholeNumbers(bool whole) {
  wholeNumbers_ = whole;
  Set(value_, true);
}

void Slider::SetValue(float v) { Set(v, true); }
void Slider::SetValueWithoutNotify(float v) { Set(v, false); }

float Slider::Constrain(float v) const {
  // The bounds may be given in reverse, and std::clamp needs lo to be no greater than hi.
  const float lo = std::min(minValue_, maxValue_);
  const float hi = std::max(minValue_, maxValue_);
  v = std::clamp(v, lo, hi);
  return wholeNumbers_ ? std::round(v) : v;
}

void Slider::Set(float v, bool notify) {
  ENGINE_FAIL_COND_MSG(std::isnan(v), "Slider", "value is NaN; ignored");
  const float constrained = Constrain(v);
  const bool changed = constrained != value_;
  value_ = constrained;
  // Redrawn even when the value stays the same, since a moved bound shifts its fraction: 5 sits at
  // 0.5 in 0 to 10 but at 0.25 in 0 to 20.
  UpdateVisuals();
  if (changed && notify) onValueChanged.Invoke(value_);
}

float Slider::normalizedValue() const {
  if (minValue_ == maxValue_) return 0.f;
  return Mathf::InverseLerp(minValue_, maxValue_, value_);
}

void Slider::SetNormalizedValue(float t) {
  ENGINE_FAIL_COND_MSG(std::isnan(t), "Slider", "normalized value is NaN; ignored");
  SetValue(Mathf::Lerp(minValue_, maxValue_, t));
}

void Slider::OnPointerDown(const PointerEvent& event) { SetFromPointer(event.position); }
void Slider::OnDrag(const PointerEvent& event) { SetFromPointer(event.position); }

void Slider::SetFromPointer(Vector2 p) {
  const RectTransform* rt = rectTransform();
  if (!rt) return;
  const Rect r = rt->WorldRect();
  const bool horizontal =
      direction == Direction::kLeftToRight || direction == Direction::kRightToLeft;
  const float extent = horizontal ? r.width : r.height;
  // A box without extent would divide by zero below.
  if (extent <= 0.f) return;
  float t = horizontal ? (p.x - r.x) / r.width : (p.y - r.y) / r.height;
  t = Mathf::Clamp01(t);
  // t is measured from r.x or r.y, so the directions that start at the far edge flip it: 0.2
  // becomes 0.8.
  if (direction == Direction::kRightToLeft || direction == Direction::kTopToBottom) t = 1.f - t;
  SetNormalizedValue(t);
}

void Slider::UpdateVisuals() {
  const float t = normalizedValue();
  Vector2 fillMin = Vector2::zero;
  Vector2 fillMax = Vector2::one;
  Vector2 handleMin = Vector2::zero;
  // On the sliding axis both handle anchors meet at the value; on the other they stay at 0 and 1.
  // With t at 0.25, kRightToLeft fills 0.75 to 1 and puts the handle at 0.75.
  Vector2 handleMax = Vector2::one;
  switch (direction) {
    case Direction::kLeftToRight:
      fillMax.x = t;
      handleMin.x = handleMax.x = t;
      break;
    case Direction::kRightToLeft:
      fillMin.x = 1.f - t;
      handleMin.x = handleMax.x = 1.f - t;
      break;
    case Direction::kBottomToTop:
      fillMax.y = t;
      handleMin.y = handleMax.y = t;
      break;
    case Direction::kTopToBottom:
      fillMin.y = 1.f - t;
      handleMin.y = handleMax.y = 1.f - t;
      break;
  }
  if (RectTransform* fill = fillRect.Get()) fill->SetAnchors(fillMin, fillMax);
  if (RectTransform* handle = handleRect.Get()) handle->SetAnchors(handleMin, handleMax);
}

}  // namespace engine
