/*
 * Leads trigger and solid contacts to one check, where the player's tag decides whether the
 * particle component is destroyed.
 */
#include "game/creatures/effect_remover.h"

#include "engine/core/game_object.h"
#include "engine/core/templates.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/render/particle_system.h"
#include "game/core/scene_contract.h"

namespace game {

void EffectRemover::OnTriggerEnter(engine::Collider& other) { Touched(other.gameObject()); }

void EffectRemover::OnCollisionEnter(const engine::Collision& collision) {
  // A collision can come without an object, and then there is no tag to test.
  if (collision.gameObject) Touched(*collision.gameObject);
}

void EffectRemover::Touched(const engine::GameObject& other) {
  if (other.tag != tags::kPlayer) return;
  // Once the component is gone, later touches find nothing to destroy.
  if (auto* particles = GetComponent<engine::ParticleSystem>()) engine::Destroy(*particles);
}

}  // namespace game
