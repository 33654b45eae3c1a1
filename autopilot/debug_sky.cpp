/*
 * Sets the hour of the running sky cycle and starts the requested weather, once. It waits for the
 * clock to hand out a cycle, because the new hour is written into that cycle.
 */
#include "autopilot/debug_sky.h"

#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/kits/sky_cycle.h"
#include "game/environment/sky_clock.h"
#include "game/player/effects_handler.h"

namespace autopilot {

bool DebugSky::AfterFrame() {
  if (done_ || (hour_ < 0.f && weather_.empty())) return false;
  engine::Scene& scene = engine::Runtime::Get().scene();
  auto* clock = scene.FindObjectOfType<game::SkyClock>();
  engine::SkyCycle* cycle = clock ? clock->sky() : nullptr;
  if (!cycle) return false;  // not the game scene yet, or its clock has not started
  done_ = true;
  // The date is read back and passed on unchanged; hour 0 is a real setting, only negatives mean
  // off.
  if (hour_ >= 0.f) cycle->SetDateTime(cycle->year(), cycle->month(), cycle->day(), hour_);
  if (auto* effects = scene.FindObjectOfType<game::EffectsHandler>()) {
    if (weather_ == "rain") effects->AddRain();
    if (weather_ == "snow") effects->AddSnow();
  }
  return true;
}

}  // namespace autopilot
