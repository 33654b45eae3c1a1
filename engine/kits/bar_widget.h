#pragma once

#include "engine/core/behaviour.h"
#include "engine/math/color.h"

namespace engine {

/// A bar drawn in the world (health over a creature's head). Each LateUpdate it turns to the
/// main camera: its face (the -Z side, as for world-space UI) looks at the viewer and it stays
/// parallel to the view plane, so bars across the screen read alike and never skew.
class BarWidget final : public Behaviour {
 public:
  Color color = Color::green;

  float minValue() const { return minValue_; }
  float maxValue() const { return maxValue_; }
  float value() const { return value_; }
  /// min < max, both finite; the value is clamped into the new range.
  void SetRange(float min, float max);
  /// Clamped to [minValue, maxValue]; NaN is refused.
  void SetValue(float value);
  /// Where the value sits in the range, 0..1.
  float normalized() const;

  // Listed in the scene from Awake to OnDestroy, so the renderer finds the bars without a
  // search.
  void Awake() override;
  void OnDestroy() override;
  void LateUpdate() override;

 private:
  float minValue_ = 0.f;
  float maxValue_ = 100.f;
  float value_ = 100.f;
};

}  // namespace engine
