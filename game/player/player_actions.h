#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/core/templates.h"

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

  // Magic casts. Each plays its animation and, at the model's throw moment, releases the
  // effect and reports what it hit, with the damage, to its hit handler.
  /// Invincible for `invincibleTime` seconds: no health lost, the shining coat on.
  void MagicInvincible(int32_t invincibleTime);
  /// A bolt and a strike on everything within three attack radii.
  void MagicLightening(int32_t damageValue);
  void MagicFireBall(int32_t damageValue);
  void MagicFrostBall(int32_t damageValue);
  /// Whether a thrown cast (fireball, ice ball, lightning) waits for the model's throw moment.
  /// A second cast pressed meanwhile would have nothing to release, so it is refused.
  bool IsThrowPending() const;
  // The throw-moment handlers.
  void ApplyThunderEffect();
  void ReleaseBall();
  void ReleaseIceBall();

  void Awake() override;

 private:
  enum class Throw { kThunder, kFireBall, kIceBall };

  engine::Rigidbody* body() const;
  /// The attack pose every cast but invincibility begins with; false when the player is dead.
  bool BeginCast();
  /// Waits for the model's throw moment to call `handler` (once).
  void ListenForThrow(Throw which, void (PlayerActions::*handler)());
  void StopListening(Throw which);
  void ReleaseMagicBall(const engine::Template& ballTemplate, int32_t damage,
                        HitHandler PlayerActions::*report);

  engine::Subscription throwSubscriptions_[3];
};

}  // namespace game
