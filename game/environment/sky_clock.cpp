/*
 * Advances the sky's hour and passes the result on to the environment and the music. Start reads
 * the stored preset, sets the brightness and moves the sky to its opening hour. From then on
 * FixedUpdate adds time at the current speed, while LongenDay and ShortenDay take turns changing
 * that speed, each queuing the other. Update copies the sky's state to the environment and tells
 * the sound manager when day and night change over.
 */
#include "game/environment/sky_clock.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/kits/sky_lightning.h"
#include "engine/render/environment.h"
#include "engine/render/light.h"
#include "engine/time/time.h"
#include "game/core/controller.h"
#include "game/core/session_access.h"
#include "game/core/sound_manager.h"

namespace game {
namespace {

constexpr float kSecondsPerMinute = 60.f;
constexpr float kSoundDelay = 0.1f;  // s: the sound manager has started by then

}  // namespace

SkyClock::StartPreset SkyClock::PresetFor(int preset) {
  switch (preset) {
    case 0:
      return {4.5f, 0.3f, true};
    case 1:
      return {12.f, 0.3f, true};
    case 2:
      return {-2.f, 0.2f, false};
    // Takes in preset 3 and any value outside the range.
    default:
      return {0.f, 0.7f, false};
  }
}

float SkyClock::Overcast(engine::SkyWeather weather) {
  switch (weather) {
    case engine::SkyWeather::kRain:
      return 0.85f;
    case engine::SkyWeather::kSnow:
      return 0.6f;
    case engine::SkyWeather::kCloudy:
      return 0.4f;
    case engine::SkyWeather::kClear:
      break;
  }
  return 0.f;
}

void SkyClock::Start() {
  sky_ = gameObject().GetComponent<engine::SkyCycle>();
  if (!sky_) {
    engine::Log::Error("SkyClock", "there is no sky on the clock's object; the clock stays still");
    return;
  }
  // Read before SetDayTimeValue below moves the stored preset on, so this start uses the old
  // value.
  startPreset_ = Controller::GetDayTimeValue();
  const StartPreset start = PresetFor(startPreset_);
  sky_->sunBrightness = start.brightness;
  if (auto* light = playerLight.Get()) light->intensity = start.brightness;
  const bool byDay = start.startsByDay;
  Invoke("SetIsDayTime", kSoundDelay, [this, byDay] {
    if (SoundManager* sounds = SoundsIn(gameObject().scene())) sounds->SetIsDayTime(byDay);
  });
  AddHours(start.hoursAdded, true);
  Controller::SetDayTimeValue();
  LongenDay();
  // Comes on top of the preset's hours: with the curve off, preset 1 adds 12 and then 18, 30 in
  // all.
  AddHours(18.f, true);
  // Taken after both jumps, so the first Update does not report them to the music as a dawn or
  // dusk.
  wasDay_ = sky_->IsDay();
  ApplyLook();
}

void SkyClock::ShortenDay() {
  dayLengthInMinutes = nightTime;
  // Drops a queued call of this same method, so that calling it early does not leave a second
  // switch pending.
  CancelInvoke("ShortenDay");
  Invoke("LongenDay", nightTime * kSecondsPerMinute, [this] { LongenDay(); });
}

void SkyClock::LongenDay() {
  dayLengthInMinutes = dayTime;
  CancelInvoke("LongenDay");
  Invoke("ShortenDay", dayTime * kSecondsPerMinute, [this] { ShortenDay(); });
}

float SkyClock::MapThroughCurve(float hours) const {
  if (timeCurve.empty()) return hours;
  // Advances outside the curve are clamped to its end values. Between (0, 0) and (24, 12), for
  // example, 6 hours give 0 + 12 * 6 / 24 = 3.
  if (hours <= timeCurve.front().first) return timeCurve.front().second;
  for (size_t i = 1; i < timeCurve.size(); ++i) {
    const auto [x0, y0] = timeCurve[i - 1];
    const auto [x1, y1] = timeCurve[i];
    if (hours > x1) continue;
    return x1 > x0 ? y0 + (y1 - y0) * (hours - x0) / (x1 - x0) : y1;
  }
  return timeCurve.back().second;
}

void SkyClock::AddHours(float hours, bool adjust) {
  engine::SkyCycle* cycle = sky_.Get();
  if (!cycle) return;
  cycle->AddHours(useTimeCurve && adjust ? MapThroughCurve(hours) : hours);
}

void SkyClock::FixedUpdate() {
  // The length is a divisor below, so zero or less stops the clock. At 30 minutes each real second
  // adds 24/3600 hours, and 1800 seconds add 12.
  if (!sky_ || dayLengthInMinutes <= 0.f) return;
  // 720 sky minutes (12 hours) per real minute of a 1-minute half: each half of the cycle,
  // lasting dayTime or nightTime minutes at its own speed, covers 12 hours.
  const float hours = engine::Time::fixedDeltaTime() * (720.f / dayLengthInMinutes) / 3600.f;
  AddHours(hours, true);
}

void SkyClock::Update() {
  ApplyLook();
  // The music follows the sky over dawn and dusk (the start is told by the preset above).
  const engine::SkyCycle* cycle = sky_.Get();
  if (!cycle || cycle->IsDay() == wasDay_) return;
  wasDay_ = cycle->IsDay();
  if (SoundManager* sounds = SoundsIn(gameObject().scene())) sounds->FollowTimeOfDay(wasDay_);
}

void SkyClock::ApplyLook() {
  engine::SkyCycle* cycle = sky_.Get();
  engine::Environment* env = environment.Get();
  if (!cycle || !env) return;
  env->SetTimeOfDay(cycle->hour(), cycle->SunDirection(), Overcast(cycle->weather));
  const engine::SkyLightning* strike = lightning.Get();
  // Written on each call, so the flash falls back to 0 when there is no lightning.
  env->flash = strike ? strike->flash() : 0.f;
}

}  // namespace game
