/*
 * Carries one request from the home screen across a scene load in a process-wide variable. Leave
 * stores the request and then loads the game scene, where MenuRequestHandler::Start takes it and
 * runs the matching callback. Taking clears it, so a later start of the handler without a new
 * press does nothing.
 */
#include "game/core/menu_screen.h"

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/scene_manager.h"
#include "engine/core/transform.h"
#include "engine/time/time.h"
#include "game/core/scene_contract.h"

namespace game {
namespace {

MenuRequest pending = MenuRequest::kNone;
const bool pendingReset = [] {
  engine::ProcessState::Register([] { pending = MenuRequest::kNone; });
  return true;
}();

}  // namespace

MenuRequest MenuScreen::TakeRequest() {
  (void)pendingReset;
  const MenuRequest request = pending;
  pending = MenuRequest::kNone;
  return request;
}

MenuRequest MenuScreen::PendingRequest() { return pending; }

void MenuScreen::Start() { engine::Time::SetTimeScale(1.f); }

void MenuScreen::Leave(MenuRequest request) {
  pending = request;
  engine::SceneManager::Load(scenes::kGamePlayScene);
}

void MenuRequestHandler::Start() {
  // The request is consumed here even if its callback is unset, so the callbacks must be assigned
  // before Start runs.
  switch (MenuScreen::TakeRequest()) {
    case MenuRequest::kPlay:
      if (play) play();
      break;
    case MenuRequest::kUpgrades:
      if (upgrades) upgrades();
      break;
    case MenuRequest::kOnline:
      if (online) online();
      break;
    case MenuRequest::kEdit:
      if (edit) edit();
      break;
    case MenuRequest::kNone:
      break;
  }
}

void PreviewStand::Update() {
  const float turn = degreesPerSecond * engine::Time::unscaledDeltaTime();
  engine::Transform& t = transform();
  // At 20 degrees per second, a frame of 0.05 s adds 1 degree. The rotation is rebuilt from yaw
  // alone, so pitch and roll become zero.
  t.SetLocalRotation(engine::Quaternion::Euler(0.f, t.localEulerAngles().y + turn, 0.f));
}

}  // namespace game
