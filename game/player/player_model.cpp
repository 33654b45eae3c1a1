#include "game/player/player_model.h"

#include "game/core/scene_contract.h"

namespace game {

void PlayerModel::OnAnimationEvent(std::string_view name) {
  if (name == anim::events::kAttackComplete) {
    AttackComplete();
  } else if (name == anim::events::kThrow) {
    Throw();
  } else if (name == anim::events::kJumpComplete) {
    JumpComplete();
  } else if (name == anim::events::kEatComplete) {
    EatComplete();
  } else if (name == anim::events::kHowlComplete) {
    HowlComplete();
  }
  // Other names belong to other behaviours on the model.
}

}  // namespace game
