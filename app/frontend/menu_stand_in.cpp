/*
 * Dismisses the game scene's opening menu by swapping the menu layer for the game HUD and
 * unpausing the session, once per session controller.
 */
#include "app/frontend/menu_stand_in.h"

#include "engine/core/game_object.h"
#include "game/core/constants.h"
#include "game/core/game_controller.h"
#include "game/core/ui_controller.h"

namespace app {

void MenuStandIn::AfterFrame() {
  game::GameController* session = game::GameController::SharedController();
  if (!session) return;
  if (session != session_) {
    session_ = session;
    done_ = false;
  }
  if (done_ || session->GameState() != game::Constants::kGameStatePaused) return;
  game::UIController* hud = session->uiController.Get();
  engine::GameObject* menu = session->menuUI.Get();
  if (!hud || !menu || !menu->activeInHierarchy()) return;
  // Set only when every part was found, so an incomplete scene is tried again next frame.
  done_ = true;
  hud->DisableMenuUI();
  hud->EnableGameUI();
  session->PauseGame(false);
}

}  // namespace app
