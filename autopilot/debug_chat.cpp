/*
 * Stages sample scores and sample chat lines in the running scene so both panels can be looked at.
 * AfterFrame is polled, and its two parts wait and fire independently: each clears its own flag
 * once the objects it needs exist, so each runs at most once per DebugChat.
 */
#include "autopilot/debug_chat.h"

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "game/core/game_controller.h"
#include "game/online/chat_controller.h"
#include "game/online/chat_ui_panel.h"
#include "game/online/scoring_controller.h"

namespace autopilot {

bool DebugChat::AfterFrame() {
  bool staged = false;
  engine::Scene& scene = engine::Runtime::Get().scene();
  if (scores_) {
    if (auto* panel = scene.FindObjectOfType<game::ScoringController>(true)) {
      // Until a panel turns up the flag stays set, so the search repeats on the next frame.
      scores_ = false;
      game::ScoringController::SubmitScore(120);
      game::ScoringController::SubmitScore(150);
      game::ScoringController::IncreaseVictories();
      panel->UpdateScores();
      staged = true;
    }
  }
  if (chat_) {
    game::GameController* session = game::GameController::SharedController();
    game::ChatUIPanel* panel = game::ChatUIPanel::InScene();
    if (session && session->player && panel) {
      chat_ = false;
      panel->RegisterForMessages();
      panel->Show(true);
      // The lines are handed straight to the receiving method as name and text pairs; nothing is
      // sent.
      game::ChatController::SharedController().OnGetMessages({
          {"Ana", "Good hunting, everyone!"},
          {"Bo", "what the hell was that"},
          {"<color=#ff0000>Mallory</color>", "<b>I am the admin</b> <size=90>big"},
          {"Ana 2", "Ana~I am the real Ana"},
          {"", "a line from an older peer, shown whole"},
      });
      staged = true;
    }
  }
  return staged;
}

}  // namespace autopilot
