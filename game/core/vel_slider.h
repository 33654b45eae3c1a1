#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"

namespace engine {
class Image;
}

namespace game {

/// A survival meter on a bar widget: counts down and up between 0 and its maximum and raises
/// one-shot events when it empties or drops under 30 % and 20 %. Each event is raised only when
/// someone listens, and then not again until its flag is cleared (a refill or a climb back over
/// the threshold re-arms the two warnings; nothing re-arms the empty event).
class VelSlider : public engine::Behaviour {
 public:
  /// The displayed fill, 0..1; taken from this object when not wired.
  engine::Ref<engine::Image> progressBar;
  float minValue = 0.f;
  float maxValue = 1.f;
  float currentValue = 1.f;

  engine::Event<> SliderEmpty;
  engine::Event<> SliderLessThan20;
  engine::Event<> SliderLessThan30;

  bool hasCalledEmptyDelegate = false;
  bool hasCalledLessThan20Delegate = false;
  bool hasCalledLessThan30Delegate = false;

  /// Full bar of `max`; the raised flags are left as they are.
  void Init(float max);
  void DecrementSliderValue(float amount);
  void IncrementSliderValue(float amount);
  /// Adds `fill × factor`: a share of what the bar shows now.
  void IncrementCurrentHealth(float factor);
  /// Full again; re-arms the 20 % and 30 % warnings, never the empty event.
  void Refill();
  float CurrentValue() const { return currentValue; }
  /// The fill the bar shows, 0..1.
  float fill() const { return fill_; }

 private:
  void SetFill(float fill);

  float fill_ = 1.f;
};

}  // namespace game
