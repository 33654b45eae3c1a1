#pragma once

#include <cstdint>

#include "engine/core/behaviour.h"

namespace game {

/// The creature spawner of the single-player world: places creatures around the player in
/// rounds and keeps count of those in play.
class EnemyGenerator : public engine::Behaviour {
 public:
  /// Creatures in play; may go below zero (a carcass leaving the view twice counts twice).
  int32_t totalEnemies = 0;

  /// Game over: no more placement rounds.
  void StopGeneration() { CancelInvoke(); }
  /// A creature left play.
  void ReduceEnemies(engine::Behaviour& enemy);
};

}  // namespace game
