#include "game/core/vel_slider.h"

#include "engine/core/game_object.h"
#include "engine/ui/image.h"

namespace game {

void VelSlider::Init(float max) {
  if (!progressBar) progressBar = gameObject().GetComponent<engine::Image>();
  minValue = 0.f;
  maxValue = max;
  SetFill(1.f);
  currentValue = max;
}

void VelSlider::DecrementSliderValue(float amount) {
  currentValue -= amount;
  SetFill(currentValue / maxValue);
  if (currentValue <= minValue) {
    currentValue = minValue;
    SetFill(0.f);
    if (SliderEmpty.HasSubscribers() && !hasCalledEmptyDelegate) {
      hasCalledEmptyDelegate = true;
      SliderEmpty.Invoke();
    }
    return;
  }
  // One warning per call: a drop from above 30 % straight under 20 % raises only the 30 % one.
  if (fill_ < 0.3f && SliderLessThan30.HasSubscribers() && !hasCalledLessThan30Delegate) {
    hasCalledLessThan30Delegate = true;
    SliderLessThan30.Invoke();
    return;
  }
  if (fill_ < 0.2f && SliderLessThan20.HasSubscribers() && !hasCalledLessThan20Delegate) {
    hasCalledLessThan20Delegate = true;
    SliderLessThan20.Invoke();
  }
}

void VelSlider::IncrementSliderValue(float amount) {
  currentValue += amount;
  SetFill(currentValue / maxValue);
  if (currentValue > maxValue) {
    currentValue = maxValue;
    SetFill(1.f);
  }
  if (fill_ > 0.2f && hasCalledLessThan20Delegate) {
    hasCalledLessThan20Delegate = false;
    return;
  }
  if (fill_ > 0.3f && hasCalledLessThan30Delegate) hasCalledLessThan30Delegate = false;
}

void VelSlider::IncrementCurrentHealth(float factor) { IncrementSliderValue(fill_ * factor); }

void VelSlider::Refill() {
  currentValue = maxValue;
  SetFill(1.f);
  hasCalledLessThan20Delegate = false;
  hasCalledLessThan30Delegate = false;
}

void VelSlider::SetFill(float fill) {
  // A bar of maximum 0 would divide to NaN; it shows empty instead.
  fill_ = fill == fill ? fill : 0.f;
  if (auto* bar = progressBar.Get()) bar->SetFillAmount(fill_);
}

}  // namespace game
