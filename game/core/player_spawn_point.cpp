/*
 * Checks once, at Start, whether the spawn point is unlocked and shows or hides its fire to match.
 */
#include "game/core/player_spawn_point.h"

#include "game/core/controller.h"

namespace game {

bool PlayerSpawnPoint::IsUnlocked() const {
  return Controller::IsSpawnPointUnlocked(spawnPointNumber);
}

void PlayerSpawnPoint::Start() {
  if (auto* fire = fireObj.Get()) fire->SetActive(IsUnlocked());
}

}  // namespace game
