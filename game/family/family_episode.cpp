/*
 * Gives family scenes two shared helpers: one fires an animator trigger without restarting a pose,
 * the other takes or returns the HUD controls and camera steering together. No state is kept here,
 * so calls to SetControls() are not counted.
 */
#include "game/family/family_episode.h"

#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "game/core/game_controller.h"
#include "game/core/session_access.h"
#include "game/core/ui_controller.h"
#include "game/player/camera_movement.h"

namespace game {
namespace {

void SetCameraSteering(bool on) {
  engine::Camera* camera = engine::Camera::main();
  if (!camera) return;
  if (auto* movement = camera->gameObject().GetComponent<CameraMovement>()) {
    movement->SetInteraction(on);
  }
}

}  // namespace

void FireFamilyTrigger(engine::Animator* animator, const char* trigger) {
  if (!animator || !animator->HasParameter(trigger)) return;
  // Works only for states named exactly like their trigger.
  if (animator->GetCurrentStateInfo().IsName(trigger)) return;
  animator->SetTrigger(trigger);
}

// Session, HUD and camera are looked up separately, so a missing one skips just its own step.
void FamilyEpisode::SetControls(bool on) {
  if (!on) {
    // The drag's end gives the camera its steering back, so it ends before steering goes.
    if (GameController* session = Session()) session->StopJoystickMovement();
    if (UIController* hud = Hud()) hud->DisableGameUI();
    SetCameraSteering(false);
    return;
  }
  if (UIController* hud = Hud()) hud->EnableGameUI();
  SetCameraSteering(true);
}

}  // namespace game
