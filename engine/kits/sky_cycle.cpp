#include "engine/kits/sky_cycle.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/ref.h"
#include "engine/math/mathf.h"

namespace engine {

int SkyCycle::DaysInMonth(int year, int month) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  const int m = std::clamp(month, 1, 12);
  return m == 2 && leap ? 29 : kDays[m - 1];
}

void SkyCycle::SetDateTime(int year, int month, int day, float hour) {
  year_ = year;
  month_ = std::clamp(month, 1, 12);
  day_ = std::clamp(day, 1, DaysInMonth(year_, month_));
  hour_ = std::isfinite(hour) ? std::clamp(static_cast<double>(hour), 0.0, 24.0 - 1e-9) : 0.0;
}

void SkyCycle::NextDay() {
  if (++day_ <= DaysInMonth(year_, month_)) return;
  day_ = 1;
  if (++month_ <= 12) return;
  month_ = 1;
  ++year_;
}

void SkyCycle::PreviousDay() {
  if (--day_ >= 1) return;
  if (--month_ < 1) {
    month_ = 12;
    --year_;
  }
  day_ = DaysInMonth(year_, month_);
}

void SkyCycle::AddHours(double hours) {
  // A century either way at most: anything more is a mistake, and would walk the calendar for
  // ever.
  constexpr double kMostHours = 24.0 * 366.0 * 100.0;
  if (!std::isfinite(hours) || std::abs(hours) > kMostHours) {
    Log::Error("SkyCycle", "the clock moves by at most a century of hours at a time");
    return;
  }
  const double oldMinute = std::floor(hour_ * 60.0);
  const double oldHour = std::floor(hour_);
  const int oldDay = day_, oldMonth = month_, oldYear = year_;
  double h = hour_ + hours;
  const double days = std::floor(h / 24.0);
  h -= days * 24.0;
  for (double d = 0; d < days; ++d) NextDay();
  for (double d = 0; d > days; --d) PreviousDay();
  hour_ = std::clamp(h, 0.0, 24.0 - 1e-9);

  const bool year = year_ != oldYear;
  const bool month = year || month_ != oldMonth;
  const bool day = month || day_ != oldDay;
  const bool hourChanged = day || std::floor(hour_) != oldHour;
  const bool minute = hourChanged || std::floor(hour_ * 60.0) != oldMinute;
  Ref<SkyCycle> self = this;
  if (minute) OnMinute.Invoke();
  if (hourChanged && self) OnHour.Invoke();
  if (day && self) OnDay.Invoke();
  if (month && self) OnMonth.Invoke();
  if (year && self) OnYear.Invoke();
}

Vector3 SkyCycle::SunDirection() const {
  // The sun goes round once a day in the plane through east, zenith and west, tilted a little
  // to the south so noon shadows are not straight down.
  const float angle = static_cast<float>((hour_ - 6.0) / 12.0) * Mathf::PI;
  const Vector3 d{Mathf::Cos(angle), Mathf::Sin(angle), -0.25f};
  return d.normalized();
}

}  // namespace engine
