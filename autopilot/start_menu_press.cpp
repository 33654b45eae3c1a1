#include "autopilot/start_menu_press.h"

#include "engine/core/game_object.h"
#include "engine/ui/button.h"
#include "game/core/game_controller.h"

namespace autopilot {

bool StartMenuPress::AfterFrame() {
  game::GameController* session = game::GameController::SharedController();
  if (!session) return false;
  if (!(session_ == session)) {
    session_ = session;
    done_ = false;
  }
  if (done_) return false;
  engine::GameObject* play = engine::GameObject::Find("offlineGameButton");
  auto* button = play ? play->GetComponent<engine::Button>() : nullptr;
  if (!button || !play->activeInHierarchy() || !button->interactable) return false;
  done_ = true;
  button->onClick.Invoke();
  return true;
}

}  // namespace autopilot
