#pragma once

namespace autopilot {

/// Debug aids for looking at the room chat and the online record without a room: `chat` opens
/// the chat window once the cat is in the world, with a few lines as peers might send them
/// (markup and a filtered word among them); `scores` puts two finished games and a victory into
/// the online record and refreshes the score panel. Off when both are false.
class DebugChat {
 public:
  DebugChat(bool chat, bool scores) : chat_(chat), scores_(scores) {}

  /// After each frame; true on the frame it staged something.
  bool AfterFrame();

 private:
  bool chat_;
  bool scores_;
};

}  // namespace autopilot
