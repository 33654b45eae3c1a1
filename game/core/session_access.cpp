#include "game/core/session_access.h"

#include "game/core/controller.h"
#include "game/core/game_controller.h"
#include "game/core/game_mode_type.h"

namespace game {

GameController* Session() { return GameController::SharedController(); }

UIController* Hud() {
  GameController* session = Session();
  return session ? session->uiController.Get() : nullptr;
}

SoundManager* Sounds() {
  GameController* session = Session();
  return session ? session->soundManager.Get() : nullptr;
}

VelPlayer* SessionPlayer() {
  GameController* session = Session();
  return session ? session->player.Get() : nullptr;
}

bool IsOnline() { return Controller::gameModeType == GameModeType::kOnline; }

}  // namespace game
