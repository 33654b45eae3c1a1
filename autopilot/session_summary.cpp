/*
 * Takes a snapshot of the running game for reports. ReadSession() walks from the shared game
 * controller to its state, ambushes, HUD meters and cat, leaving the defaults wherever a link is
 * null. Read() starts from that result and adds the standing and quest items, which it fetches
 * even without a session.
 */
#include "autopilot/session_summary.h"

#include "autopilot/quest_records.h"
#include "engine/core/transform.h"
#include "game/core/constants.h"
#include "game/core/controller.h"
#include "game/core/game_controller.h"
#include "game/core/ui_controller.h"
#include "game/core/vel_slider.h"
#include "game/creatures/ambush_controller.h"
#include "game/player/vel_player.h"

namespace autopilot {
namespace {

std::string_view StateName(game::Constants::GameState state) {
  switch (state) {
    case game::Constants::kGameStateNotStarted:
      return "not started";
    case game::Constants::kGameStateStarted:
      return "started";
    case game::Constants::kGameStatePaused:
      return "paused";
    case game::Constants::kGameStateEnded:
      return "ended";
    case game::Constants::kGameStateWaiting:
      return "waiting";
  }
  // Reached only by a value that matches no case above.
  return "unknown";
}

// A fill of 0.25 gives 25. A missing bar gives 0, just like an empty one.
float Percent(const engine::Ref<game::VelSlider>& bar) { return bar ? 100.f * bar->fill() : 0.f; }

}  // namespace

SessionSummary SessionSummary::Read() {
  SessionSummary summary = ReadSession();
  // Filled by position: the order must match Standing's fields. All six are int32_t, so a swapped
  // pair would still compile.
  summary.standing = {game::Controller::GetLevel(),         game::Controller::GetCurrency(),
                      game::Controller::GetTotalCurrency(), game::Controller::GetStrength(),
                      game::Controller::GetStamina(),       game::Controller::GetAttack()};
  summary.questItems = OwnedQuestItems();
  return summary;
}

SessionSummary SessionSummary::ReadSession() {
  SessionSummary summary;
  const game::GameController* session = game::GameController::SharedController();
  if (!session) return summary;
  summary.session = session;
  summary.state = StateName(session->GameState());
  if (const game::AmbushController* ambushes = session->amubshController.Get()) {
    summary.ambushes = ambushes->ambushCount();
  }
  const game::UIController* hud = session->uiController.Get();
  summary.hasHud = hud != nullptr;
  if (hud) {
    summary.waterPercent = Percent(hud->waterSlider);
    summary.hungerPercent = Percent(hud->hungerSlider);
  }
  // Health is read from the HUD's slider, so without a HUD the cat is still reported, with health
  // 0.
  if (const game::VelPlayer* cat = session->player.Get()) {
    const game::VelSlider* health = hud ? hud->healthSlider.Get() : nullptr;
    summary.cat = Cat{cat->transform().position(), cat->IsCameraRotationComplete(),
                      health ? health->CurrentValue() : 0.f};
  }
  return summary;
}

}  // namespace autopilot
