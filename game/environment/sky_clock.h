#pragma once

#include <utility>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/kits/sky_cycle.h"

namespace engine {
class Environment;
class Light;
class SkyLightning;
}  // namespace engine

namespace game {

/// The game's day clock over the sky on its object: picks the time of day each game starts at
/// (a stored preset that moves on once per start), tells the sound manager whether the game
/// starts by day, dims the sun and the cat's light to match, and runs the cycle with one speed
/// for its day half and another for its night half. It also hands the hour, the weather and the
/// lightning to the environment the renderer reads.
class SkyClock : public engine::Behaviour {
 public:
  /// Real minutes that a whole 24-hour turn would take at the current speed.
  float dayLengthInMinutes = 30.f;
  /// Real minutes taken by the day half and by the night half of the cycle (12 sky hours each).
  float dayTime = 30.f;
  float nightTime = 30.f;
  /// Maps an advance of hours to the hours added, through (x, y) points in ascending x,
  /// straight between them; used by AddHours with `adjust` while useTimeCurve is set.
  bool useTimeCurve = false;
  std::vector<std::pair<float, float>> timeCurve = {{0.f, 0.f}, {24.f, 24.f}};

  engine::Ref<engine::Light> playerLight;        // optional: the light carried over the cat
  engine::Ref<engine::Environment> environment;  // optional: the look this clock sets
  engine::Ref<engine::SkyLightning> lightning;   // optional: its flash lights the environment

  /// What the preset p (0..3) of a start gives.
  struct StartPreset {
    float hoursAdded;
    float brightness;  // 0..1: the sun's disc and the cat's light
    bool startsByDay;
  };
  static StartPreset PresetFor(int preset);

  void Start() override;
  void FixedUpdate() override;
  void Update() override;

  /// Moves the sky by `hours`, through the time curve when `adjust` and useTimeCurve.
  void AddHours(float hours, bool adjust);
  void AddSeconds(float seconds) { AddHours(seconds / 3600.f, false); }
  /// Switches to the night-half speed and schedules LongenDay after nightTime minutes.
  void ShortenDay();
  /// Switches to the day-half speed and schedules ShortenDay after dayTime minutes.
  void LongenDay();

  engine::SkyCycle* sky() const { return sky_.Get(); }
  /// The preset this start used, or -1 before Start.
  int startPreset() const { return startPreset_; }
  /// 0..1: how much the weather greys the sky.
  static float Overcast(engine::SkyWeather weather);

 private:
  float MapThroughCurve(float hours) const;
  void ApplyLook();

  engine::Ref<engine::SkyCycle> sky_;
  int startPreset_ = -1;
  bool wasDay_ = false;  // the sky's day or night as the music last heard of it
};

}  // namespace game
