#include "game/quests/collection_shot.h"

#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "game/core/game_controller.h"
#include "game/core/session_access.h"

namespace game {

engine::Camera* CutSceneCamera() {
  GameController* session = Session();
  return session ? session->cutSceneCamera.Get() : nullptr;
}

bool BeginCollectionShot(const engine::Transform& item, engine::Vector3 offset) {
  engine::Camera* camera = CutSceneCamera();
  if (!camera) return false;
  camera->gameObject().SetActive(true);
  engine::Transform& t = camera->transform();
  t.SetPosition(item.TransformPoint(item.forward() + offset));
  t.LookAt(item);
  return true;
}

void EndCollectionShot() {
  if (engine::Camera* camera = CutSceneCamera()) camera->gameObject().SetActive(false);
}

}  // namespace game
