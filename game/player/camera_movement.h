#pragma once

#include "engine/core/behaviour.h"

namespace game {

/// The player camera's touch steering. The session controller switches drags off while the
/// joystick is held, while paused and at the end of the game.
class CameraMovement : public engine::Behaviour {
 public:
  /// The camera runs at all (false until its introduction has ended).
  bool canRotateWithTouch = false;
  /// Drags are accepted.
  bool canInteract = false;
  bool isDragging = false;
  /// The view is gliding back to its rest place behind the character.
  bool isMovingBack = false;

  /// Switching off also ends a drag in progress, which starts the glide back.
  void SetInteraction(bool interact);
  /// Stops the camera entirely.
  void StopInteraction();
};

}  // namespace game
