#include "game/creatures/hurled_effect.h"

#include "engine/core/game_object.h"
#include "engine/core/templates.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/time/time.h"
#include "game/core/scene_contract.h"

namespace game {

void HurledEffect::Update() {
  if (finished_) return;
  const float dt = engine::Time::deltaTime();
  age_ += dt;
  if (age_ >= lifetime) {
    Finish();
    return;
  }
  auto* aim = target.Get();
  if (!aim) return;  // keeps flying along its facing
  engine::Transform& t = transform();
  const engine::Vector3 to = aim->position() - t.position();
  const float distance = to.magnitude();
  if (distance <= arriveDistance) {
    // Left where it arrived for one more frame, so the contact can be reported.
    t.SetPosition(aim->position());
    Finish();
    return;
  }
  const float step = std::min(distance, speed * dt);
  t.SetPosition(t.position() + to * (step / distance));
  t.SetForward(to);
}

void HurledEffect::OnCollisionEnter(const engine::Collision& collision) {
  if (collision.gameObject && collision.gameObject->tag == tags::kPlayer) Finish();
}

void HurledEffect::OnTriggerEnter(engine::Collider& other) {
  if (other.gameObject().tag == tags::kPlayer) Finish();
}

void HurledEffect::Finish() {
  if (finished_) return;
  finished_ = true;
  // A frame later, so the hit that ended the flight still reaches the player.
  engine::Destroy(gameObject(), 0.05f);
}

}  // namespace game
