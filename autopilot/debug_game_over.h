#pragma once

namespace autopilot {

/// A debug aid for looking at the game-over screen without playing to it: once the cat is in
/// the world and `at` real seconds of the session have passed, empties its health meter, as a
/// fatal wound would. The session then ends by its own rules (the game-over items follow two
/// seconds later). Off when `at` is negative.
class DebugGameOver {
 public:
  explicit DebugGameOver(double at) : at_(at) {}

  /// After each frame; true on the frame it emptied the meter.
  bool AfterFrame(double realtime);

 private:
  double at_;
  bool done_ = false;
};

}  // namespace autopilot
