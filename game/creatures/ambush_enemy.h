#pragma once

#include "engine/core/behaviour.h"

namespace game {

/// An ambush attacker: after `delay` seconds of fighting it runs off, and half that again later
/// it is gone, carcass and all.
class AmbushEnemy : public engine::Behaviour {
 public:
  float delay = 0.f;  // seconds

  void Init(float runAwayDelay);
  void GoBack();
  void RemoveEnemy();

  void OnDestroy() override { CancelInvoke(); }
};

}  // namespace game
