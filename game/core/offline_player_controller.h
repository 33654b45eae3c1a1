#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"

namespace engine {
class Collider;
}

namespace game {

class PlayerActions;
class VelPlayer;

/// Binds the player to the single-player world: answers the player's action events with the
/// shared action code and applies the bite's damage to the creatures it found.
class OfflinePlayerController : public engine::Behaviour {
 public:
  engine::Ref<VelPlayer> player;
  engine::Ref<PlayerActions> playerActions;

  /// Starts the main camera on this player; movement unlocks when its introduction ends.
  void SetupCamera();
  void Move(float x, float y);
  void Jump();
  void StartDrink(bool canPlayEatSound);
  void EndDrink();
  void CameraRotationComplete();
  void Attack();
  void PlayerDeath(int32_t killingId);
  // The casts: the value each gets grows with the stamina points.
  void MagicInvincible();
  void MagicLightening();
  void MagicFireBall();
  void MagicFrostBall();

  void Start() override;
  void OnDestroy() override;

 private:
  /// Damages each living creature among `hits` once, however many of its colliders were hit.
  static void DamageCreatures(const std::vector<engine::Collider*>& hits, int32_t damage);
  void ApplyStoredAppearance();

  // The other subscriptions are owned by this adapter and end with it.
  engine::Subscription deathSubscription_;
};

}  // namespace game
