/*
 * Makes two turns per update; the second uses the up axis as the first has left it.
 */
#include "game/environment/rotator.h"

#include "engine/core/transform.h"
#include "engine/time/time.h"

namespace game {

void Rotator::Update() {
  const float dt = engine::Time::deltaTime();
  transform().Rotate(engine::Vector3::right, rightSpeed * dt);
  transform().Rotate(engine::Vector3::up, upSpeed * dt);
}

}  // namespace game
