/*
 * Opens the in-game menu on a chosen tab, once. The tab is looked up before anything is pressed,
 * so a page name that matches no toggle leaves the menu closed and the search repeating each
 * frame.
 */
#include "autopilot/debug_menu_page.h"

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/ui/toggle.h"
#include "game/core/game_controller.h"

namespace autopilot {

bool DebugMenuPage::AfterFrame() {
  if (done_ || page_.empty()) return false;
  game::GameController* session = game::GameController::SharedController();
  if (!session || !session->player) return false;
  engine::Toggle* tab = nullptr;
  for (engine::Toggle* toggle :
       engine::Runtime::Get().scene().FindObjectsOfType<engine::Toggle>(true)) {
    // The match is exact: "map" finds "mapToggle".
    if (toggle->gameObject().name == page_ + "Toggle") tab = toggle;
  }
  if (!tab) return false;
  done_ = true;
  session->MenuPressed();
  tab->SetIsOn(true);
  return true;
}

}  // namespace autopilot
