#include "game/player/camera_movement.h"

namespace game {

void CameraMovement::SetInteraction(bool interact) {
  canInteract = interact;
  if (!interact && isDragging) {
    isDragging = false;
    isMovingBack = true;
  }
}

void CameraMovement::StopInteraction() {
  canRotateWithTouch = false;
  canInteract = false;
}

}  // namespace game
