#pragma once

#include <cstdint>

#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/ui/selectable.h"

namespace engine {

class RectTransform;

/// A value between minValue and maxValue, dragged along the slider's box. onValueChanged is
/// raised only when the value really changes (from a drag or from code).
class Slider : public Selectable {
 public:
  enum class Direction : uint8_t { kLeftToRight, kRightToLeft, kBottomToTop, kTopToBottom };

  Event<float> onValueChanged;
  Direction direction = Direction::kLeftToRight;
  /// Stretched from the start to the value (its anchors are set); optional.
  Ref<RectTransform> fillRect;
  /// Placed at the value (its anchors are set); optional.
  Ref<RectTransform> handleRect;

  float minValue() const { return minValue_; }
  float maxValue() const { return maxValue_; }
  bool wholeNumbers() const { return wholeNumbers_; }
  /// The value is clamped again (and rounded with wholeNumbers), raising the event on change.
  void SetMinValue(float v);
  void SetMaxValue(float v);
  void SetWholeNumbers(bool whole);

  float value() const { return value_; }
  /// Clamped to [min, max] and rounded with wholeNumbers; NaN is refused with a log line.
  void SetValue(float v);
  void SetValueWithoutNotify(float v);
  /// 0 at min, 1 at max (0 when min == max).
  float normalizedValue() const;
  void SetNormalizedValue(float t);

  void OnPointerDown(const PointerEvent& event) override;
  void OnDrag(const PointerEvent& event) override;

 private:
  void Set(float v, bool notify);
  float Constrain(float v) const;
  void SetFromPointer(Vector2 screenPoint);
  void UpdateVisuals();

  float minValue_ = 0.f;
  float maxValue_ = 1.f;
  float value_ = 0.f;
  bool wholeNumbers_ = false;
};

}  // namespace engine
