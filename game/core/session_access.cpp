/*
 * Looks up the current session on every call and follows one of its references, caching nothing,
 * so a pointer from here is only as good as the session it came from. IsOnline reads a static
 * setting instead and works without a session.
 */
#include "game/core/session_access.h"

#include "engine/core/scene.h"
#include "game/core/controller.h"
#include "game/core/game_controller.h"
#include "game/core/game_mode_type.h"
#include "game/core/sound_manager.h"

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

SoundManager* SoundsIn(const engine::Scene& scene) {
  // The scene search also runs when a session exists but has no sound manager.
  if (SoundManager* sounds = Sounds()) return sounds;
  return scene.FindObjectOfType<SoundManager>();
}

VelPlayer* SessionPlayer() {
  GameController* session = Session();
  return session ? session->player.Get() : nullptr;
}

bool IsOnline() { return Controller::gameModeType == GameModeType::kOnline; }

}  // namespace game
