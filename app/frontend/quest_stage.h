#pragma once

#include <string>

namespace app {

/// A debug aid for looking at the quests: at a given moment it stages one of them before the
/// camera. "shot": the cat takes the orange book and its collection shot runs; "nymph": the
/// camera stands before the nearest nymph; "stack": the nearest prop stack is knocked over (and
/// the pot beside it broken) with the camera on it; "cage": the camera looks at the nearest
/// rescue area.
class QuestStage {
 public:
  /// `what`: "shot", "nymph", "stack", "cage" or empty for nothing; `at`: real seconds in.
  QuestStage(std::string what, double at) : what_(std::move(what)), at_(at) {}

  /// After each frame; true on the frame it staged.
  bool AfterFrame(double realtime);

 private:
  std::string what_;
  double at_;
  bool done_ = false;
};

}  // namespace app
