#pragma once

#include <cstdint>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"

namespace game {

class Enemy;
class VelPlayer;

/// Carries out every state change of the creature on its object. The game mode's adapter calls
/// these in answer to the creature's events; online every copy runs them with the room's values.
class EnemyActions : public engine::Behaviour {
 public:
  engine::Ref<Enemy> enemy;

  void Provoked(VelPlayer& player, bool isForced);
  void Attack();
  void EndAttack();
  void BecomeSafe();
  /// True when the creature is or became dead. `canUpdateStats` pays the reward on a kill.
  bool ApplyDamage(int32_t damageToApply, bool canUpdateStats);
  /// True when it was dead (only a carcass can go).
  bool Remove(bool isEaten);

  void Awake() override;
  void Start() override;

 private:
  Enemy* Creature();
};

}  // namespace game
