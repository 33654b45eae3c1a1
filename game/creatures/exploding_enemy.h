#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/event.h"
#include "engine/core/templates.h"

namespace game {

class Enemy;

/// A creature that bursts into an explosion when it dies; the carcass goes when the explosion's
/// timer says so. Its death handler is added beside the creature's other ones (a quest item's
/// guard count keeps its own).
class ExplodingEnemy : public engine::Behaviour {
 public:
  /// Carries a DestroyObject timer whose callback removes the carcass.
  engine::Template explosionEffect;

  void Start() override;

 private:
  void Explode(Enemy& enemy);

  bool subscribed_ = false;
};

}  // namespace game
