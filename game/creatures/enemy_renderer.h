#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"

namespace game {

class Enemy;

/// Sits on a creature's renderer and tells the creature when it leaves or enters the view:
/// unseen creatures lie dormant and unseen carcasses are taken out of play.
class EnemyRenderer : public engine::Behaviour {
 public:
  engine::Ref<Enemy> parentEnemy;

  void OnBecameVisible() override;
  void OnBecameInvisible() override;
};

}  // namespace game
