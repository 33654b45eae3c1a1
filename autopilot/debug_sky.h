#pragma once

#include <string>
#include <utility>

namespace autopilot {

/// A debug aid for looking at the sky without waiting for it: once the game scene's day clock
/// has started, sets the sky's hour and starts a rain or a snow, as the clock and the weather
/// schedule would in time. Each part is off when not given (a negative hour, an empty weather).
class DebugSky {
 public:
  /// `weather` is "rain", "snow" or empty.
  DebugSky(float hour, std::string weather) : hour_(hour), weather_(std::move(weather)) {}

  /// After each frame; true on the frame it set the sky.
  bool AfterFrame();

 private:
  float hour_;
  std::string weather_;
  bool done_ = false;
};

}  // namespace autopilot
