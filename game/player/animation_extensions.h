#pragma once

#include <functional>
#include <string>

#include "engine/core/ref.h"
#include "engine/time/routine.h"

namespace engine {
class Animation;
}  // namespace engine

namespace game {

/// Helpers for the simple clip player (`engine::Animation`).
struct AnimationExtensions {
  /// A routine for a behaviour to start: plays `clipName` on `animation`.
  /// With `useTimeScale` the clip simply starts on the game clock and the routine ends at once
  /// (`onComplete` is not called). Without it the routine drives the clip by real time, at the
  /// end of every frame, so it runs while the game clock is paused: a looping clip starts over
  /// at its end, any other stops there and `onComplete` is called (also when the clip is
  /// stopped from elsewhere first, or is missing, so whoever waits for it goes on).
  static engine::Routine Play(engine::Ref<engine::Animation> animation, std::string clipName,
                              bool useTimeScale, std::function<void()> onComplete = {});
};

}  // namespace game
