#include "game/player/vel_player.h"

#include "engine/core/game_object.h"
#include "engine/physics/rigidbody.h"
#include "game/core/game_controller.h"
#include "game/core/sound_manager.h"
#include "game/core/ui_controller.h"

namespace game {
namespace {

UIController* Hud() {
  GameController* gc = GameController::SharedController();
  return gc ? gc->uiController.Get() : nullptr;
}

}  // namespace

void VelPlayer::EatComplete(bool isComplete) {
  UIController* hud = Hud();
  if (hud) {
    hud->ShowEatButton(false);
    hud->ShowPickUpButton(false);
  }
  if (!isComplete) return;
  if (hud) hud->RefillHunger();
  GameController* gc = GameController::SharedController();
  if (auto* sounds = gc ? gc->soundManager.Get() : nullptr) sounds->PlayFoodEatenSound();
}

Constants::HelpState VelPlayer::CallFamilyMembers() {
  // Without a creature in reach there is nobody to send the family against.
  return Constants::kHelpNoEnemy;
}

void VelPlayer::Howl(bool /*isCallingFamily*/) {
  if (state == Constants::kPlayerDead) return;
  isHowling = true;
}

void VelPlayer::StopHowling(bool /*goToIdle*/) { isHowling = false; }

void VelPlayer::StartHighFly() {
  if (!canHighFly || isHighFlying) return;
  if (state != Constants::kPlayerRunning && state != Constants::kPlayerAttacking) return;
  if (auto* body = gameObject().GetComponent<engine::Rigidbody>()) {
    body->SetConstraints(engine::RigidbodyConstraints::kFreezeRotation |
                         engine::RigidbodyConstraints::kFreezePositionY);
  }
  isHighFlying = true;
  isInAir = true;
}

void VelPlayer::EndHighFly() {
  if (!canHighFly || !isHighFlying) return;
  if (auto* body = gameObject().GetComponent<engine::Rigidbody>()) {
    body->SetConstraints(engine::RigidbodyConstraints::kFreezeRotation);
  }
  isHighFlying = false;
}

}  // namespace game
