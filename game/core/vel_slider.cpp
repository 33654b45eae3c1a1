/*
 * Keeps one shared meter and the bar widget in step: each operation goes to the meter, then Redraw
 * copies the meter's state to the public fields and the widget. Changes made elsewhere to the same
 * meter reach Redraw through the subscription that Show sets up.
 */
#include "game/core/vel_slider.h"

#include <utility>

#include "engine/core/game_object.h"
#include "engine/ui/image.h"
#include "game/player/survival_meters.h"

namespace game {

VelSlider::VelSlider() : meter_(std::make_shared<SurvivalMeter>()) {}

void VelSlider::Awake() {
  // A subscription already made means a meter was given before Awake, and the bar's own meter must
  // not replace it.
  if (!changed_) Show(meter_);
}

void VelSlider::Show(std::shared_ptr<SurvivalMeter> meter) {
  if (!meter) return;
  // Has to come before the reassignment, because the subscription belongs to the old meter's
  // event.
  if (changed_) meter_->onChanged.Remove(changed_);
  meter_ = std::move(meter);
  if (!progressBar) progressBar = gameObject().GetComponent<engine::Image>();
  changed_ = meter_->onChanged.Add([this] { Redraw(); }, this);
  Redraw();
}

void VelSlider::Init(float max) {
  if (!progressBar) progressBar = gameObject().GetComponent<engine::Image>();
  meter_->Init(max);
  Redraw();
}

void VelSlider::DecrementSliderValue(float amount) {
  meter_->Decrement(amount);
  Redraw();
}

void VelSlider::IncrementSliderValue(float amount) {
  meter_->Increment(amount);
  Redraw();
}

void VelSlider::IncrementCurrentHealth(float factor) {
  meter_->IncrementByShareOfFill(factor);
  Redraw();
}

void VelSlider::Refill() {
  meter_->Refill();
  Redraw();
}

float VelSlider::CurrentValue() const { return meter_->value(); }

float VelSlider::fill() const { return meter_->fill(); }

void VelSlider::Redraw() {
  minValue = meter_->min();
  maxValue = meter_->max();
  currentValue = meter_->value();
  if (auto* bar = progressBar.Get()) bar->SetFillAmount(meter_->fill());
}

}  // namespace game
