#include "game/creatures/enemy_eat_transform.h"

#include "engine/core/transform.h"
#include "engine/math/quaternion.h"
#include "game/core/controller.h"

namespace game {

void EnemyEatTransform::Awake() {
  if (auto* ref = pickUpRefPoint.Get()) {
    refPointOriginalPos_ = ref->localPosition();
    refPointCaptured_ = ref;
  }
}

void EnemyEatTransform::SetPickUpPosition(engine::Transform& holder) {
  engine::Transform& body = transform();
  body.SetParent(&holder);
  auto* ref = pickUpRefPoint.Get();
  if (!ref) {
    body.SetLocalPosition(eatPosition);
    body.SetLocalEulerAngles(eatRotation);
    return;
  }
  // A point assigned after waking has not been moved yet: where it is now is where it belongs.
  if (refPointCaptured_.Get() != ref) {
    refPointOriginalPos_ = ref->localPosition();
    refPointCaptured_ = ref;
  }
  // The reference point was left at the previous holder; put it back on the body first so
  // every pick-up places the carcass the same way.
  ref->SetLocalPosition(refPointOriginalPos_);
  body.SetLocalEulerAngles({0.f, 270.f, 0.f});
  const engine::Vector3 offset = ref->position() - body.position();
  ref->SetPosition(holder.position());
  body.SetPosition(ref->position() - offset);
}

void EnemyEatTransform::SetCanBeEaten(bool canBeEaten) {
  if (Controller::gameModeType == GameModeType::kOffline) {
    canBeEaten_ = canBeEaten;
  } else if (onlineSetCanBeEaten) {
    onlineSetCanBeEaten(canBeEaten);
  }
}

}  // namespace game
