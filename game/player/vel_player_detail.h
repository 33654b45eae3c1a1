// Shared by the files that implement VelPlayer; not for use outside them.
#pragma once

#include "game/core/session_access.h"
#include "game/core/ui_controller.h"

namespace game::vel_player_detail {

constexpr const char* kGoToIdleForced = "GoToIdleForced";  // routine name
constexpr float kIdleSoonDelay = 0.001f;                   // seconds: idle on the next frame

inline void HideFoodButtons(bool alsoDrop) {
  UIController* hud = Hud();
  if (!hud) return;
  hud->ShowEatButton(false);
  hud->ShowPickUpButton(false);
  if (alsoDrop) hud->ShowDropDownButton(false);
}

}  // namespace game::vel_player_detail
