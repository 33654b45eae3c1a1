/*
 * Finds the reveal interface by a run-time cast; null gives null.
 */
#include "game/creatures/boss_reveal_target.h"

#include "engine/core/behaviour.h"

namespace game {

BossRevealTarget* BossRevealTarget::Of(engine::Behaviour* behaviour) {
  return dynamic_cast<BossRevealTarget*>(behaviour);
}

}  // namespace game
