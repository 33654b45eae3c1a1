#pragma once

namespace app {

/// Until the menu scene exists, the game scene opens with a menu layer that has no play
/// button, and the session pauses under it. This closes that layer and resumes, as its play
/// button will, once per scene load, so a person at the window gets to play. The headless run
/// does the same.
class MenuStandIn {
 public:
  /// After each frame.
  void AfterFrame();

 private:
  bool done_ = false;
  const void* session_ = nullptr;  // identity only: a new session controller re-arms
};

}  // namespace app
