#include "game/player/propeller.h"

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/time/time.h"

namespace game {

void Propeller::Init(engine::Transform& player) {
  myTransform = &transform();
  transform().SetLocalScale(engine::Vector3::one);
  playerTransform = &player;
  engine::Runtime::Get().scene().Destroy(gameObject(), kLifetime);
}

void Propeller::Update() {
  engine::Transform* self = myTransform.Get();
  const engine::Transform* player = playerTransform.Get();
  if (!self || !player) return;
  // The caster's facing, taken as a step in the bolt's own frame.
  self->Translate(player->forward() * engine::Time::deltaTime() * kSpeed);
}

}  // namespace game
