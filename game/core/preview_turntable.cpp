/*
 * Turns the object by a small yaw step on each update, scaled by unscaled time.
 */
#include "game/core/preview_turntable.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/math/quaternion.h"
#include "engine/time/time.h"

namespace game {

void PreviewTurntable::Update() {
  engine::Transform& t = transform();
  const float step = degreesPerSecond * static_cast<float>(engine::Time::unscaledDeltaTime());
  // The step is multiplied from the left, so the turn is about the parent's vertical axis and a
  // tilted model keeps its tilt.
  t.SetLocalRotation(engine::Quaternion::Euler(0.f, step, 0.f) * t.localRotation());
}

}  // namespace game
