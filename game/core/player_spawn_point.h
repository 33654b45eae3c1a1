#pragma once

#include <cstdint>

#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"

namespace game {

/// A place where the player can enter the world. Its fire shows once the bonfire quest of
/// `spawnPointNumber` has unlocked it.
class PlayerSpawnPoint : public engine::Behaviour {
 public:
  int32_t spawnPointNumber = 0;
  engine::Ref<engine::GameObject> fireObj;

  bool IsUnlocked() const;

  void Start() override;
};

}  // namespace game
