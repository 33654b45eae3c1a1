/*
 * Spawns an explosion where the creature died and hands its timer the job of removing the carcass.
 */
#include "game/creatures/exploding_enemy.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/math/quaternion.h"
#include "game/creatures/enemy.h"
#include "game/environment/destroy_object.h"

namespace game {

void ExplodingEnemy::Start() {
  auto* enemy = GetComponent<Enemy>();
  // A second handler would spawn a second explosion for one death, hence the flag.
  if (!enemy || subscribed_) return;
  subscribed_ = true;
  enemy->onDeath.Add([this](Enemy& e) { Explode(e); }, this);
}

void ExplodingEnemy::Explode(Enemy& enemy) {
  engine::GameObject* blast = engine::Instantiate(explosionEffect, enemy.transform().position(),
                                                  engine::Quaternion::identity);
  if (!blast) return;  // logged by Instantiate
  blast->transform().SetLocalScale(engine::Vector3::one);
  auto* timer = blast->GetComponent<DestroyObject>();
  if (!timer) {
    engine::Log::Warning("ExplodingEnemy", "the explosion has no timer; the carcass stays");
    return;
  }
  // Held as a reference because the carcass may be gone before the timer's callback runs; the
  // callback then does nothing.
  engine::Ref<engine::GameObject> carcass = &enemy.gameObject();
  timer->onDestroyObject = [carcass] {
    if (auto* body = carcass.Get()) engine::Destroy(*body);
  };
}

}  // namespace game
