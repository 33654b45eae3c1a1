#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/math/vector3.h"

namespace engine {
class Transform;
}

namespace game {

/// The handle of a carcass: how it sits in a carrier's mouth and whether it may be eaten now.
class EnemyEatTransform : public engine::Behaviour {
 public:
  /// Pose relative to the holder when there is no reference point.
  engine::Vector3 eatPosition;
  engine::Vector3 eatRotation;  // Euler degrees
  /// A point on the body that is to sit at the holder point.
  engine::Ref<engine::Transform> pickUpRefPoint;

  /// Makes the carcass a child of `holder`, placed so it hangs from the holder point.
  void SetPickUpPosition(engine::Transform& holder);
  bool CanBeEaten() const { return canBeEaten_; }
  /// Single-player: takes the value at once. Online the room decides, through the networked
  /// creature; a carcass without one keeps its value.
  void SetCanBeEaten(bool canBeEaten);

  void Awake() override;

 private:
  engine::Vector3 refPointOriginalPos_;
  engine::Ref<engine::Transform> refPointCaptured_;  // the point refPointOriginalPos_ belongs to
  bool canBeEaten_ = true;
};

}  // namespace game
