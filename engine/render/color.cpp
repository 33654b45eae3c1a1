/*
 * Blends colours, converts hue, saturation and value to RGB, and compares colours with a
 * tolerance.
 */
#include "engine/render/color.h"

#include <cmath>

#include "engine/math/mathf.h"

namespace engine {

Color Color::Lerp(Color from, Color to, float t) {
  return LerpUnclamped(from, to, Mathf::Clamp01(t));
}

// A t outside [0, 1] extrapolates: from 0.2 to 0.4 with t = 2 gives 0.6.
Color Color::LerpUnclamped(Color from, Color to, float t) { return from + (to - from) * t; }

Color Color::HSVToRGB(float hue, float saturation, float value) {
  const float h = Mathf::Repeat(hue, 1.f) * 6.f;
  // The remainder keeps the sector in range if h rounds up to 6. Hue 0.5 gives h = 3 and f = 0, so
  // full saturation and value yield cyan.
  const int sector = static_cast<int>(std::floor(h)) % 6;
  const float f = h - std::floor(h);
  const float p = value * (1.f - saturation);
  const float q = value * (1.f - saturation * f);
  const float t = value * (1.f - saturation * (1.f - f));
  switch (sector) {
    case 0:
      return {value, t, p};
    case 1:
      return {q, value, p};
    case 2:
      return {p, value, t};
    case 3:
      return {p, q, value};
    case 4:
      return {t, p, value};
    default:
      return {value, p, q};
  }
}

// Not transitive: two colours can each equal a third and still differ from one another.
bool operator==(Color x, Color y) {
  constexpr float kTolerance = 1e-5f;
  return std::fabs(x.r - y.r) <= kTolerance && std::fabs(x.g - y.g) <= kTolerance &&
         std::fabs(x.b - y.b) <= kTolerance && std::fabs(x.a - y.a) <= kTolerance;
}

}  // namespace engine
