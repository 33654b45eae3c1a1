#pragma once

#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "game/core/constants.h"

namespace engine {
class Collider;
}

namespace game {

class Enemy;
class VelPlayer;

/// A hand-placed group of creatures: a few small ones and one big one, woken by the player
/// walking into its trigger volumes.
class EnemyCreatorPlace : public engine::Behaviour {
 public:
  std::vector<engine::Ref<Enemy>> smallEnemies;
  engine::Ref<Enemy> bigEnemy;

  /// Sets every small creature on the player, and offers the call button to a cat with family.
  void ProvokeSmallEnemies(VelPlayer& player);
  /// Sets the big creature on the player.
  void ProvokeBigEnemy(VelPlayer& player);

  void Start() override;

 private:
  /// Returns whether `enemy` was there to provoke.
  static bool Provoke(Enemy* enemy, VelPlayer& player);
  static void OfferCallButton(const VelPlayer& player);
};

/// A sphere trigger volume that wakes one part of an EnemyCreatorPlace the first time the
/// player enters it.
class EnemyTrigger : public engine::Behaviour {
 public:
  engine::Ref<EnemyCreatorPlace> creatorPlace;
  Constants::EnemyTriggerType type = Constants::kEnemyTriggerSmall;

  void OnTriggerEnter(engine::Collider& other) override;
};

}  // namespace game
