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
  // The cat stands on the item as it takes it; a camera a unit or two off would be inside the
  // cat, so the authored point only gives the direction once it is nearer than kShotDistance.
  const engine::Vector3 at = item.TransformPoint(item.forward() + offset);
  engine::Vector3 away = at - item.position();
  if (away.sqrMagnitude() < kShotDistance * kShotDistance && away.sqrMagnitude() > 0.f) {
    away = away.normalized() * kShotDistance;
  }
  t.SetPosition(item.position() + away);
  t.LookAt(item);
  return true;
}

void EndCollectionShot() {
  if (engine::Camera* camera = CutSceneCamera()) camera->gameObject().SetActive(false);
}

}  // namespace game
