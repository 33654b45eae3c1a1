#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/event.h"

namespace game {

/// A creature that reports its own death through an event of its own, for an invasion to count.
class InvadingEnemy : public engine::Behaviour {
 public:
  engine::Event<InvadingEnemy&> OnDeath;

  /// Called by the creature's death at the player's hands.
  void Died() {
    if (OnDeath.HasSubscribers()) OnDeath.Invoke(*this);
  }
};

}  // namespace game
