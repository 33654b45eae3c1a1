/*
 * Chains two timers: with a delay of 15, the creature runs away 15 s after Init and its object is
 * destroyed 7.5 s after that.
 */
#include "game/creatures/ambush_enemy.h"

#include "engine/core/game_object.h"
#include "engine/core/templates.h"
#include "game/creatures/enemy.h"

namespace game {

void AmbushEnemy::Init(float runAwayDelay) {
  delay = runAwayDelay;
  Invoke("GoBack", delay, [this] { GoBack(); });
}

void AmbushEnemy::GoBack() {
  auto* enemy = GetComponent<Enemy>();
  // Without a creature the removal is not scheduled either.
  if (!enemy) return;
  enemy->RunAway();
  Invoke("RemoveEnemy", delay * 0.5f, [this] { RemoveEnemy(); });
}

void AmbushEnemy::RemoveEnemy() { engine::Destroy(gameObject()); }

}  // namespace game
