/*
 * Scales the turn by the frame time, so the speed does not depend on the frame rate.
 */
#include "game/environment/rotate.h"

#include "engine/core/transform.h"
#include "engine/time/time.h"

namespace game {

void Rotate::Update() {
  transform().Rotate(engine::Vector3::up, static_cast<float>(speed) * engine::Time::deltaTime());
}

}  // namespace game
