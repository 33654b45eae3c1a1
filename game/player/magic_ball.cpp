/*
 * Carries a thrown ball from the paw to its hit report. Throw wakes the body, pushes the ball off
 * and starts a flight timer; FixedUpdate then watches the vertical velocity and calls Explode once
 * a fall ends. After a delay, DisableBallAndApplyDamage gathers the colliders around the ball and
 * hands them to onApplyDamage, so the handler decides who is hurt. FixedUpdate waits for thrown_,
 * and hasExploded keeps the blast to one.
 */
#include "game/player/magic_ball.h"

#include "engine/audio/audio_source.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/time/time.h"
#include "game/core/controller.h"
#include "game/core/session_access.h"
#include "game/player/vel_player.h"

namespace game {
namespace {

// Not of unit length: it measures about 1.28, so the push is that much stronger than the force
// alone, at about 39 degrees above level.
constexpr engine::Vector3 kThrowDirection{0.f, 0.8f, 1.f};  // in the thrower's frame

}  // namespace

void MagicBall::Throw(engine::Transform& playerTransform, int32_t damage, float force) {
  myCollider = GetComponent<engine::BoxCollider>();
  myRigidbody = GetComponent<engine::Rigidbody>();
  myTransform = &transform();
  if (auto* collider = myCollider.Get()) collider->SetEnabled(true);
  engine::Rigidbody* body = myRigidbody.Get();
  if (body) {
    // A kinematic body does not answer to forces, so this has to come before the impulse.
    body->SetIsKinematic(false);
    body->AddForce(playerTransform.TransformDirection(kThrowDirection) * force *
                       engine::Time::fixedDeltaTime(),
                   engine::ForceMode::kImpulse);
  }
  // Out of the paw and into the world, where it was.
  transform().SetParent(nullptr, true);
  damageValue = damage;
  if (auto* source = GetComponent<engine::AudioSource>())
    source->volume = Controller::GetSFXValue();
  thrown_ = true;
  engine::Ref<MagicBall> self = this;
  Invoke("Lost", kMaxFlightSeconds, [self] {
    if (auto* ball = self.Get(); ball && !ball->hasExploded) {
      engine::Runtime::Get().scene().Destroy(ball->gameObject());
    }
  });
}

void MagicBall::FixedUpdate() {
  if (!thrown_ || hasExploded) return;
  engine::Rigidbody* body = myRigidbody.Get();
  if (!body) return;
  const float vertical = transform().InverseTransformDirection(body->velocity()).y;
  // Coming down and now not any more: it landed or struck something. Bodies here do not
  // bounce, so a stop counts as the bounce.
  if (previousVerticalVelocity < 0.f && vertical >= 0.f) Explode();
  // Starts at 0, so the first step cannot explode the ball. Readings of 3, -1, -4, 0 explode it at
  // the last one.
  previousVerticalVelocity = vertical;
}

void MagicBall::Explode() {
  if (hasExploded) return;
  hasExploded = true;
  CancelInvoke("Lost");
  if (auto* effect = explosionEffect.Get()) effect->SetActive(true);
  Invoke("DisableBallAndApplyDamage", kExplosionDelay, [this] { DisableBallAndApplyDamage(); });
}

void MagicBall::DisableBallAndApplyDamage() {
  if (auto* effect = fireballEffect.Get()) effect->SetActive(false);
  const VelPlayer* player = SessionPlayer();
  if (damageValue > 0 && player) {
    engine::Vector3 centre = transform().position();
    if (auto* collider = myCollider.Get()) centre = collider->bounds().center;
    const std::vector<engine::Collider*> hits = engine::Physics::OverlapSphere(
        centre, player->attackRadius * 3.f, player->onlineEnemyLayer);
    // Comes to half of damageValue times the stamina points, cut to a whole number: 15 with 3
    // points gives 90, then 22.5, then 22. The points are read at the blast, not at the throw.
    const auto damage = static_cast<int32_t>(
        static_cast<float>(damageValue * Controller::GetStaminaPoints() * 2) * 0.25f);
    if (onApplyDamage) onApplyDamage(hits, damage);
  }
  engine::Runtime::Get().scene().Destroy(gameObject(), kRemoveDelay);
}

}  // namespace game
