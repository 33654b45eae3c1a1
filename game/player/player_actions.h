#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"

namespace engine {
class Collider;
class Rigidbody;
}  // namespace engine

namespace game {

class VelPlayer;

/// Carries out the player's visible actions (movement hand-over, jump, claw attack, death,
/// drinking) so that the single-player and online games run the same code. It never decides who
/// is damaged: it returns the colliders it found and the caller applies damage.
class PlayerActions : public engine::Behaviour {
 public:
  using HitHandler = std::function<void(const std::vector<engine::Collider*>&, int32_t damage)>;

  engine::Ref<VelPlayer> player;
  /// Hit handlers of the magic casts, set by the caster before each cast; empty does nothing.
  HitHandler onApplyThunderEffect;
  HitHandler onApplyFireBallEffect;
  HitHandler onApplyFrostBallEffect;
  int32_t lighteningDamageValue = 0;
  int32_t fireBallDamageValue = 0;
  int32_t frostBallDamageValue = 0;

  void Move(float x, float y);
  void CameraRotationComplete();
  void Jump();
  /// The colliders within the attack radius on the player's enemy layers; empty when dead.
  std::vector<engine::Collider*> Attack();
  void PlayerDeath();
  void StartDrink(bool playEatSound);
  void EndDrink();

  void Awake() override;

 private:
  engine::Rigidbody* body() const;
};

}  // namespace game
