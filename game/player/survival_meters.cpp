/*
 * Keeps each meter's value and fill in step and raises its warnings, while SurvivalMeters::Step
 * moves water, hunger, stamina and eating by the time passed. Listeners run inside these calls,
 * with the new value already set. Step's own onChanged covers stamina and eating only, as the
 * meters raise theirs.
 */
#include "game/player/survival_meters.h"

#include <algorithm>
#include <cmath>

namespace game {
namespace {

/// The clamp a fill gets everywhere it is shown: NaN reads empty.
float ClampFill(float fill) { return std::isnan(fill) ? 0.f : std::clamp(fill, 0.f, 1.f); }

}  // namespace

void SurvivalMeter::Init(float max) {
  max_ = max;
  SetFill(1.f);
  value_ = max;
  onChanged.Invoke();
}

void SurvivalMeter::Decrement(float amount) {
  value_ -= amount;
  SetFill(value_ / max_);
  if (value_ <= min()) {
    value_ = min();
    SetFill(0.f);
    // With no listener the flag stays clear, so one added later still hears of it at the next
    // Decrement on the empty meter.
    if (onEmpty.HasSubscribers() && !raisedEmpty_) {
      raisedEmpty_ = true;
      onEmpty.Invoke();
    }
    onChanged.Invoke();
    return;
  }
  // One warning per call: a drop from above 30 % straight under 20 % raises only the 30 % one.
  if (fill_ < 0.3f && onBelow30.HasSubscribers() && !raisedBelow30_) {
    raisedBelow30_ = true;
    onBelow30.Invoke();
  } else if (fill_ < 0.2f && onBelow20.HasSubscribers() && !raisedBelow20_) {
    // Reached when the 30 % warning is already out or has no listener: after a drop from 0.35 to
    // 0.15, that is the next call.
    raisedBelow20_ = true;
    onBelow20.Invoke();
  }
  onChanged.Invoke();
}

void SurvivalMeter::Increment(float amount) {
  value_ += amount;
  SetFill(value_ / max_);
  if (value_ > max_) {
    value_ = max_;
    SetFill(1.f);
  }
  // One re-arm per call, the 20 % one first.
  if (fill_ > 0.2f && raisedBelow20_) {
    // Going from 0.1 to 0.5 with both raised re-arms this one; the 30 % one waits for the next
    // Increment.
    raisedBelow20_ = false;
  } else if (fill_ > 0.3f && raisedBelow30_) {
    raisedBelow30_ = false;
  }
  onChanged.Invoke();
}

// A fill of 0.5 and a factor of 0.4 add 0.2 to the value; an empty meter gains nothing.
void SurvivalMeter::IncrementByShareOfFill(float factor) { Increment(fill_ * factor); }

void SurvivalMeter::Refill() {
  value_ = max_;
  SetFill(1.f);
  raisedBelow20_ = false;
  raisedBelow30_ = false;
  onChanged.Invoke();
}

// A maximum of 0 makes value / max NaN when the value is 0 too; it is stored as empty.
void SurvivalMeter::SetFill(float fill) { fill_ = std::isnan(fill) ? 0.f : fill; }

SurvivalMeters::SurvivalMeters() {
  for (SurvivalMeter* meter : {&water, &hunger}) {
    meter->Init(1.f);
    meter->Decrement(kStartDeficit);
  }
}

bool SurvivalMeters::Step(float dt, bool isKillInReach) {
  if (isDrinking) {
    water.Increment(kDrinkRate * dt);
  } else if (canDrain) {
    water.Decrement(kThirstRate * dt);
  }
  if (canDrain) hunger.Decrement(kHungerRate * dt);
  bool changed = false;
  if (stamina_ < 1.f) {
    stamina_ = std::min(1.f, stamina_ + kStaminaRefillRate * dt);
    changed = true;
  }
  bool finished = false;
  // The check against 1 lets the finish be reported once: later steps return false until the
  // progress is reset.
  if (isKillInReach && isEating && eatProgress_ < 1.f) {
    eatProgress_ = ClampFill(eatProgress_ + kEatRate * dt);
    finished = eatProgress_ >= 1.f;
    changed = true;
  }
  if (changed) onChanged.Invoke();
  return finished;
}

void SurvivalMeters::SetStamina(float fill) {
  stamina_ = ClampFill(fill);
  onChanged.Invoke();
}

bool SurvivalMeters::SpendStamina(float dt) {
  // Where Step runs with the same dt, its refill of 0.05 leaves a net loss of 0.1 per second, so a
  // full bar lasts about 10 s.
  SetStamina(stamina_ - kStaminaSpendRate * dt);
  return stamina_ > 0.f;
}

void SurvivalMeters::ReleaseEat() {
  isEating = false;
  ResetEatProgress();
}

void SurvivalMeters::ResetEatProgress() {
  eatProgress_ = 0.f;
  onChanged.Invoke();
}

}  // namespace game
