#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"

namespace game {

class Enemy;
class EnemyActions;

/// The single-player answer to a creature's events: each runs the matching action at once.
class EnemyOfflineController : public engine::Behaviour {
 public:
  engine::Ref<Enemy> enemy;
  engine::Ref<EnemyActions> enemyActions;

  void Start() override;
  void OnDestroy() override;

 private:
  engine::Subscription provoked_;
  engine::Subscription attack_;
  engine::Subscription endAttack_;
  engine::Subscription becomeSafe_;
  engine::Subscription applyDamage_;
  engine::Subscription remove_;
};

}  // namespace game
