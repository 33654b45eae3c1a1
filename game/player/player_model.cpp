#include "game/player/player_model.h"

namespace game {

void PlayerModel::OnAnimationEvent(std::string_view name) {
  if (name == "AttackComplete") {
    AttackComplete();
  } else if (name == "Throw") {
    Throw();
  } else if (name == "JumpComplete") {
    JumpComplete();
  } else if (name == "EatComplete") {
    EatComplete();
  } else if (name == "HowlComplete") {
    HowlComplete();
  }
  // Other names belong to other behaviours on the model.
}

}  // namespace game
