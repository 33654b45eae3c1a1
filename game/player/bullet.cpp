/*
 * Moves a projectile by frame time but ends its life by real time, counted from Awake.
 */
#include "game/player/bullet.h"

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/time/time.h"

namespace game {

void Bullet::Awake() { startTime = engine::Time::realtimeSinceStartup(); }

void Bullet::Update() {
  if (engine::Time::realtimeSinceStartup() - startTime >= kLifetime) {
    engine::Runtime::Get().scene().Destroy(gameObject());
    return;
  }
  // At normal speed a whole flight covers about 2 * 0.8 = 1.6 units.
  transform().Translate(engine::Vector3::forward * engine::Time::deltaTime() * kSpeed);
}

}  // namespace game
