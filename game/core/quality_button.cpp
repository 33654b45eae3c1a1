/*
 * Stores the chosen graphics quality and brings the three toggles and the session into line with
 * it. A press goes through ChangeQualitySettings, which stores the value first; SetQualityLevel
 * then reads it back, so it can also show the saved choice without a press.
 */
#include "game/core/quality_button.h"

#include "engine/ui/toggle.h"
#include "game/core/constants.h"
#include "game/core/controller.h"
#include "game/core/game_controller.h"
#include "game/core/sound_manager.h"

namespace game {
namespace {

// Without notifying: the toggles' own change handlers would select the quality again.
void Show(const engine::Ref<engine::Toggle>& toggle, bool on) {
  if (auto* t = toggle.Get()) t->SetIsOnWithoutNotify(on);
}

}  // namespace

void QualityButton::SetQualityLevel() {
  const Constants::Quality q = Controller::GetQuality();
  // Each toggle is compared on its own, so the two that do not match are switched off explicitly.
  Show(lowToggle, q == Constants::kQualityLow);
  Show(mediumToggle, q == Constants::kQualityMedium);
  Show(highToggle, q == Constants::kQualityHigh);
  if (auto* gc = GameController::SharedController()) gc->ChangeQuality(true);
}

void QualityButton::ChangeQualitySettings(int32_t q) {
  Controller::SetQuality(q);
  SetQualityLevel();
  if (auto* gc = GameController::SharedController()) {
    // The click is skipped when the sound manager has no button source.
    if (auto* sounds = gc->soundManager.Get(); sounds && sounds->buttonSource.Get()) {
      sounds->PlayButtonClickSound();
    }
  }
}

void QualityButton::HighPressed() { ChangeQualitySettings(Constants::kQualityHigh); }
void QualityButton::MediumPressed() { ChangeQualitySettings(Constants::kQualityMedium); }
void QualityButton::LowPressed() { ChangeQualitySettings(Constants::kQualityLow); }

}  // namespace game
