#pragma once

#include <string_view>

#include "engine/core/behaviour.h"
#include "engine/core/event.h"

namespace game {

/// Sits on an animated model and turns the animation events of its clips into callbacks. Each
/// subscriber removes itself when its event comes.
class PlayerModel : public engine::Behaviour {
 public:
  engine::Event<> onCompleteAttackComplete;
  engine::Event<> onThrow;
  engine::Event<> onJumpComplete;
  engine::Event<> onEatComplete;
  engine::Event<> onHowlComplete;

  void AttackComplete() { onCompleteAttackComplete.Invoke(); }
  void Throw() { onThrow.Invoke(); }
  void JumpComplete() { onJumpComplete.Invoke(); }
  void EatComplete() { onEatComplete.Invoke(); }
  void HowlComplete() { onHowlComplete.Invoke(); }

  void OnAnimationEvent(std::string_view name) override;
};

}  // namespace game
