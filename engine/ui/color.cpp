/*
 * Blends and compares colours channel by channel, alpha included.
 */
#include "engine/ui/color.h"

#include <algorithm>
#include <cmath>

namespace engine {

Color Color::Lerp(Color from, Color to, float t) {
  return LerpUnclamped(from, to, std::clamp(t, 0.f, 1.f));
}

// Outside 0..1 this extrapolates: from 0 to 1 at t = 1.1 gives 1.1.
Color Color::LerpUnclamped(Color from, Color to, float t) {
  return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t, from.b + (to.b - from.b) * t,
          from.a + (to.a - from.a) * t};
}

bool operator==(Color x, Color y) {
  constexpr float kTolerance = 1e-5f;
  // A NaN channel makes a colour unequal even to itself.
  return std::fabs(x.r - y.r) < kTolerance && std::fabs(x.g - y.g) < kTolerance &&
         std::fabs(x.b - y.b) < kTolerance && std::fabs(x.a - y.a) < kTolerance;
}

}  // namespace engine
