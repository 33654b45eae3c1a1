/*
 * A strike sets the flash level and Update lowers it linearly: 1 fades in 0.3 s, 0.5 in 0.15 s.
 */
#include "engine/kits/sky_lightning.h"

#include <algorithm>

#include "engine/time/time.h"

namespace engine {

void SkyLightning::Strike(bool intense) {
  flash_ = intense ? 1.f : 0.5f;
  ++strikes_;
  onStrike.Invoke(intense);
}

void SkyLightning::Update() {
  if (flash_ <= 0.f) return;
  flash_ = std::max(0.f, flash_ - Time::deltaTime() / kFlashSeconds);
}

}  // namespace engine
