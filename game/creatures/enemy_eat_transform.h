#pragma once

#include <functional>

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
  /// Stores the flag as the room decided it, on every copy.
  void StoreCanBeEaten(bool canBeEaten) { canBeEaten_ = canBeEaten; }
  /// Online: where a change of the flag goes instead (the networked creature on this object).
  std::function<void(bool)> onlineSetCanBeEaten;

  void Awake() override;

 private:
  engine::Vector3 refPointOriginalPos_;
  engine::Ref<engine::Transform> refPointCaptured_;  // the point refPointOriginalPos_ belongs to
  bool canBeEaten_ = true;
};

}  // namespace game
