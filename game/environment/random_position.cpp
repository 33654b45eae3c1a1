/*
 * Nudges the object a little on each update, along three sines that share one clock but start at
 * random phases.
 */
#include "game/environment/random_position.h"

#include <cmath>

#include "engine/core/runtime.h"
#include "engine/core/transform.h"
#include "engine/math/random.h"
#include "engine/time/time.h"

namespace game {

void RandomPosition::Start() {
  engine::Random& random = engine::Runtime::Get().random();
  phaseX_ = random.Range(0.f, x);
  phaseY_ = random.Range(0.f, y);
  phaseZ_ = random.Range(0.f, z);
  startTime_ = engine::Time::time();
}

void RandomPosition::Update() {
  const float t = engine::Time::time() - startTime_;
  const float dt = engine::Time::deltaTime();
  // Scaled by the frame time twice: a very slight sway.
  const engine::Vector3 drift{dt * std::sin(t + phaseX_) * x, dt * std::sin(t + phaseY_) * y,
                              dt * std::sin(t + phaseZ_) * z};
  // Adds to the current position, so moves made by other code are kept. At 1/60 s a frame, the z
  // amplitude of 3 gives at most 3/3600, about 0.0008 units a frame.
  transform().SetPosition(transform().position() + drift * dt);
}

}  // namespace game
