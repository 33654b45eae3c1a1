#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"

namespace game {

/// The quit confirmation box. Confirming leaves the session for a fresh copy of the scene, not
/// the application.
class GameQuit : public engine::Behaviour {
 public:
  engine::Ref<engine::GameObject> exitPopup;

  /// Shows the box; in the single-player world the game pauses behind it.
  void ShowPopup();
  void HidePopup();
  void NoPressed() { HidePopup(); }
  /// Resumes the clock, leaves an online room, and reloads the current scene.
  void YesPressed();
};

}  // namespace game
