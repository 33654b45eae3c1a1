/*
 * Keeps a value inside a range and turns its object with the main camera. Awake puts the bar on
 * the scene's list and OnDestroy takes it off again.
 */
#include "engine/kits/bar_widget.h"

#include <cmath>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/math/mathf.h"
#include "engine/render/camera.h"

namespace engine {

void BarWidget::Awake() { gameObject().scene().Enlist(*this); }

void BarWidget::OnDestroy() { gameObject().scene().Delist(*this); }

void BarWidget::SetRange(float min, float max) {
  ENGINE_FAIL_COND_MSG(
      !(std::isfinite(min) && std::isfinite(max) && min < max), "BarWidget",
      "range needs finite min < max, got " + std::to_string(min) + ".." + std::to_string(max));
  minValue_ = min;
  maxValue_ = max;
  // A narrower range pulls the value in: 100 becomes 50 when the range changes to 0..50.
  value_ = Mathf::Clamp(value_, min, max);
}

void BarWidget::SetValue(float value) {
  ENGINE_FAIL_COND_MSG(std::isnan(value), "BarWidget", "value must be a number");
  value_ = Mathf::Clamp(value, minValue_, maxValue_);
}

float BarWidget::normalized() const { return Mathf::InverseLerp(minValue_, maxValue_, value_); }

void BarWidget::LateUpdate() {
  const Camera* camera = Camera::main();
  // Without a main camera the bar keeps its last rotation.
  if (!camera) return;
  transform().SetRotation(camera->transform().rotation());
}

}  // namespace engine
