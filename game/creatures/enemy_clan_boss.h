#pragma once

#include <cstdint>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"

namespace engine {
class GameObject;
}

namespace game {

class Enemy;

/// Makes a creature the leader of one of the four enemy clans: its death records the clan's
/// defeat, and a defeated clan's group stays hidden from then on.
class EnemyClanBoss : public engine::Behaviour {
 public:
  /// The clan's group, hidden once the clan is recorded defeated. Falls back to the leader.
  engine::Ref<engine::GameObject> myCompleteGroup;
  /// 1..4.
  int32_t enemyClanNumber = 1;
  /// A behaviour that is also a BossRevealTarget, or none.
  engine::Ref<engine::Behaviour> task;
  bool canPlayBossAttackSound = true;

  void CheckIfKilled();
  void PlayBossSound();
  void CheckForTask();
  void ShowMiniMapItem();
  void HideMiniMapItem();
  void Killed();

 private:
  Enemy* Creature() const;
};

}  // namespace game
