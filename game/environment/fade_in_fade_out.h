#pragma once

#include <functional>

#include "engine/core/behaviour.h"

namespace game {

/// A full-screen cover (an Image on its object) that fades in to opaque and, a moment later,
/// out again: round a cutscene's end or a birth.
class FadeInFadeOut : public engine::Behaviour {
 public:
  static constexpr float kHoldSeconds = 1.f;  // opaque between the fades

  float fadeInterval = 0.5f;  // seconds of each fade
  /// Raised once the cover is opaque (the fade out has begun) and once it is clear and hidden.
  std::function<void()> onFadeInComplete;
  std::function<void()> onFadeOutComplete;

  /// Shows the cover from clear to opaque over fadeInterval, then FadeOut.
  void FadeIn();
  /// Shows the cover and, after kHoldSeconds, fades it to clear over fadeInterval and hides it.
  void FadeOut();
};

}  // namespace game
