#pragma once

#include <memory>

#include "engine/core/behaviour.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"

namespace engine {
class Image;
}

namespace game {

class SurvivalMeter;

/// A survival meter's bar: shows a SurvivalMeter (its fill on the bar widget) and keeps the
/// meter's named operations as a front over it. Until it is given one, it shows a meter of its
/// own.
class VelSlider : public engine::Behaviour {
 public:
  /// The displayed fill, 0..1; taken from this object when not wired.
  engine::Ref<engine::Image> progressBar;
  // Copies of the shown meter for read-outs, redrawn on every change; writing them changes
  // nothing.
  float minValue = 0.f;
  float maxValue = 1.f;
  float currentValue = 1.f;

  VelSlider();

  /// Shows `meter` from now on (null keeps the one shown).
  void Show(std::shared_ptr<SurvivalMeter> meter);
  SurvivalMeter& meter() const { return *meter_; }

  /// Full meter of `max`; the raised flags are left as they are.
  void Init(float max);
  void DecrementSliderValue(float amount);
  void IncrementSliderValue(float amount);
  /// Adds `fill × factor`: a share of what the bar shows now.
  void IncrementCurrentHealth(float factor);
  /// Full again; re-arms the 20 % and 30 % warnings, never the empty event.
  void Refill();
  float CurrentValue() const;
  /// The fill the bar shows, 0..1.
  float fill() const;

  void Awake() override;

 private:
  void Redraw();

  std::shared_ptr<SurvivalMeter> meter_;
  engine::Subscription changed_;
};

}  // namespace game
