#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/event.h"
#include "engine/math/vector3.h"

namespace engine {

enum class SkyWeather { kClear, kCloudy, kRain, kSnow };

/// The sky's clock and what a sky shows of it: the hour of the day with the calendar date, the
/// sun's place and disc brightness, and the weather. It moves only when told (AddHours); a game
/// clock on top decides how fast. Hour 6 is sunrise and hour 18 sunset.
class SkyCycle final : public Behaviour {
 public:
  float sunBrightness = 1.f;  // 0..1, the sun's disc
  SkyWeather weather = SkyWeather::kClear;

  /// Raised after an advance that changed the unit; a change of a larger unit raises those of
  /// every smaller one too, smallest first (a new day: minute, hour, day).
  Event<> OnMinute;
  Event<> OnHour;
  Event<> OnDay;
  Event<> OnMonth;
  Event<> OnYear;

  float hour() const { return static_cast<float>(hour_); }  // 0 <= hour < 24
  int day() const { return day_; }                          // 1..days in the month
  int month() const { return month_; }                      // 1..12
  int year() const { return year_; }
  /// Sets the date and hour as they stand, raising nothing; out-of-range parts are clamped.
  void SetDateTime(int year, int month, int day, float hour);

  /// Moves the clock by `hours` (negative goes back), across days, months and years.
  void AddHours(double hours);
  void AddSeconds(double seconds) { AddHours(seconds / 3600.0); }

  bool IsDay() const { return hour_ >= 6.0 && hour_ < 18.0; }
  /// Unit vector from the ground towards the sun: rising in the east (+X) at 6, overhead at 12,
  /// setting in the west at 18, below the horizon at night.
  Vector3 SunDirection() const;

  static int DaysInMonth(int year, int month);

 private:
  void NextDay();
  void PreviousDay();

  double hour_ = 12.0;
  int day_ = 1;
  int month_ = 1;
  int year_ = 2000;
};

}  // namespace engine
