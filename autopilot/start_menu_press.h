#pragma once

#include "engine/core/ref.h"

namespace game {
class GameController;
}

namespace autopilot {

/// Skips the opening story and presses the start menu's Play once it shows, as a person would
/// with a click. Runs that nobody plays (headless sessions, screenshots) start a single-player
/// session this way; a window leaves the press to the player.
class StartMenuPress {
 public:
  /// After each frame; true on the frame it pressed.
  bool AfterFrame();
  /// Skips the story cutscene playing now, or hands the scripted story scene over to the game at
  /// once; true when it skipped something.
  static bool SkipStory();

 private:
  bool done_ = false;
  engine::Ref<const game::GameController> session_;  // a new session controller re-arms
};

}  // namespace autopilot
