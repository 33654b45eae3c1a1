#include "game/core/tutorial_check.h"

#include "engine/core/game_object.h"
#include "game/core/game_controller.h"
#include "game/core/tutorial_controller.h"

namespace game {

void TutorialCheck::OnEnable() {
  GameController* session = GameController::SharedController();
  if (!session) return;
  if (auto* tutorials = session->tutorialController.Get()) {
    tutorials->CheckForTutorial(gameObject().name, shouldPauseGame);
  }
}

void TutorialCue::Update() {
  if (fired_ || !condition || !condition()) return;
  fired_ = true;
  if (auto* object = hint.Get()) {
    // Off and on again, so a hint object left active still asks.
    object->SetActive(false);
    object->SetActive(true);
  }
  if (action) action();
}

}  // namespace game
