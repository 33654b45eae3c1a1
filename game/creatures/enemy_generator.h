#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/physics/layer_mask.h"

namespace game {

class Enemy;

/// The creature spawner of the single-player world: places creatures around the player in
/// rounds and keeps count of those in play.
class EnemyGenerator : public engine::Behaviour {
 public:
  /// Creatures in play; may go below zero (a carcass leaving the view twice counts twice).
  int32_t totalEnemies = 0;
  /// Layers the ground ray of a placed creature may land on.
  engine::LayerMask enemyPlacementLayer = engine::LayerMask(~0);
  /// Every creature the spawner looks after, hand-placed ones included.
  std::vector<engine::Ref<Enemy>> enemyList;

  /// Game over: no more placement rounds.
  void StopGeneration() { CancelInvoke(); }
  /// A hand-placed creature joins the list (once).
  void AddEnemy(Enemy& enemy);
  /// A creature left play. A companion creature also leaves the list and the world.
  void ReduceEnemies(engine::Behaviour& enemy);
  /// Listed creatures that are chasing, attacking or turning, in list order.
  std::vector<Enemy*> GetProvokedEnemies() const;

  void OnDestroy() override { CancelInvoke(); }
};

}  // namespace game
