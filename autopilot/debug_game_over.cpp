/*
 * Empties the health meter once by taking away exactly the amount it holds at that moment. Polling
 * goes on until the session, its player, its UI and the slider all exist.
 */
#include "autopilot/debug_game_over.h"

#include "game/core/game_controller.h"
#include "game/core/ui_controller.h"
#include "game/core/vel_slider.h"
#include "game/player/vel_player.h"

namespace autopilot {

bool DebugGameOver::AfterFrame(double realtime) {
  // The slack absorbs rounding: with at_ 5.0, a realtime of 4.9999999999 already counts.
  if (done_ || at_ < 0.0 || realtime + 1e-9 < at_) return false;
  game::GameController* session = game::GameController::SharedController();
  if (!session || !session->player || !session->uiController) return false;
  game::VelSlider* health = session->uiController->healthSlider.Get();
  if (!health) return false;
  done_ = true;
  session->uiController->ReduceHealth(health->CurrentValue());
  return true;
}

}  // namespace autopilot
