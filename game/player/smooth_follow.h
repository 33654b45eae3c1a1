#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"

namespace game {

/// Keeps its object trailing behind `target`: the yaw and height chase the target's with
/// damping, the distance behind is fixed, and the object looks at `lookAtTransform`.
class SmoothFollow : public engine::Behaviour {
 public:
  engine::Ref<engine::Transform> target;
  engine::Ref<engine::Transform> lookAtTransform;
  float distance = 10.f;        // world units behind the target
  float height = 5.f;           // world units above the target
  float heightDamping = 2.f;    // per second
  float rotationDamping = 3.f;  // per second
  /// Keeps exactly the target's height instead of chasing it.
  bool fixYPos = false;

  void LateUpdate() override;
};

}  // namespace game
