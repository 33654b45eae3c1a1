#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"

namespace engine {
class BoxCollider;
class Collider;
class Rigidbody;
class Transform;
}  // namespace engine

namespace game {

/// A fireball or an ice ball thrown from the cat's paw. It flies on its own body and explodes
/// the first time it stops falling (it hit the ground or something in its way); 0.75 s later the
/// blast reports the creatures around it, and 5 s after that the ball is gone.
class MagicBall : public engine::Behaviour {
 public:
  using HitHandler = std::function<void(const std::vector<engine::Collider*>&, int32_t damage)>;

  /// A thrown ball that never comes down (off the edge of the world) is taken away after this.
  static constexpr float kMaxFlightSeconds = 12.f;
  static constexpr float kExplosionDelay = 0.75f;
  static constexpr float kRemoveDelay = 5.f;

  /// The hit report, set by the thrower.
  HitHandler onApplyDamage;
  engine::Ref<engine::GameObject> fireballEffect;
  engine::Ref<engine::GameObject> explosionEffect;

  engine::Ref<engine::BoxCollider> myCollider;
  engine::Ref<engine::Rigidbody> myRigidbody;
  engine::Ref<engine::Transform> myTransform;
  bool hasExploded = false;
  /// Vertical velocity in the ball's own frame at the previous physics step.
  float previousVerticalVelocity = 0.f;
  int32_t damageValue = 0;

  /// Launches the ball along the thrower's facing, slightly upwards, and lets go of it.
  void Throw(engine::Transform& playerTransform, int32_t damage, float force);
  void Explode();

  void FixedUpdate() override;

 private:
  void DisableBallAndApplyDamage();

  bool thrown_ = false;
};

}  // namespace game
