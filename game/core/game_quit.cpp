/*
 * Opens and closes the quit confirmation and, on a confirmed exit, starts over by loading the
 * active scene again. The clock is paused only in single-player, yet both ways out of the box
 * unpause it in either mode.
 */
#include "game/core/game_quit.h"

#include "engine/core/scene_manager.h"
#include "game/core/controller.h"
#include "game/core/game_controller.h"
#include "game/core/game_mode_type.h"

namespace game {

void GameQuit::ShowPopup() {
  if (auto* popup = exitPopup.Get()) popup->SetActive(true);
  if (Controller::gameModeType != GameModeType::kOffline) return;
  if (auto* session = GameController::SharedController()) session->PauseGame(true);
}

void GameQuit::HidePopup() {
  if (auto* popup = exitPopup.Get()) popup->SetActive(false);
  if (auto* session = GameController::SharedController()) session->PauseGame(false);
}

void GameQuit::YesPressed() {
  GameController* session = GameController::SharedController();
  if (session) session->PauseGame(false);
  // The callback belongs to the scene's controller, so it runs before that scene is replaced.
  if (Controller::gameModeType == GameModeType::kOnline && session && session->leaveRoom) {
    session->leaveRoom();
  }
  engine::SceneManager::Load(engine::SceneManager::ActiveSceneName());
}

}  // namespace game
