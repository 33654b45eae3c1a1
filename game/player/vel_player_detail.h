// Shared by the files that implement VelPlayer; not for use outside them.
#pragma once

#include "game/core/controller.h"
#include "game/core/game_controller.h"
#include "game/core/game_mode_type.h"
#include "game/core/sound_manager.h"
#include "game/core/ui_controller.h"

namespace game::vel_player_detail {

constexpr const char* kGoToIdleForced = "GoToIdleForced";  // routine name
constexpr float kIdleSoonDelay = 0.001f;                   // seconds: idle on the next frame

inline bool IsOnline() { return Controller::gameModeType == GameModeType::kOnline; }

inline UIController* Hud() {
  GameController* gc = GameController::SharedController();
  return gc ? gc->uiController.Get() : nullptr;
}

inline SoundManager* Sounds() {
  GameController* gc = GameController::SharedController();
  return gc ? gc->soundManager.Get() : nullptr;
}

inline void HideFoodButtons(bool alsoDrop) {
  UIController* hud = Hud();
  if (!hud) return;
  hud->ShowEatButton(false);
  hud->ShowPickUpButton(false);
  if (alsoDrop) hud->ShowDropDownButton(false);
}

}  // namespace game::vel_player_detail
