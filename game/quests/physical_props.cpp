/*
 * Makes scenery react to contact: stacked props fall, pots shatter and objects sound when bumped.
 * The cat's touch counts at any speed, other contacts only from minForce up, and the bump sound
 * answers the cat alone. A prop goes from held to loose in Wake and may return through ResetWatch
 * and DoResetPlacement, with activated_ blocking further contacts in between. Breaking is one-way,
 * guarded by broken_.
 */
#include "game/quests/physical_props.h"

#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/templates.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "game/core/scene_contract.h"

namespace game {
namespace {

bool IsPlayer(const engine::Collision& collision) {
  const engine::GameObject* other = collision.gameObject;
  if (collision.rigidbody) other = &collision.rigidbody->gameObject();
  return other && other->CompareTag(tags::kPlayer);
}

/// Asleep, a prop is held kinematic too: a sleeping dynamic body wakes at any touch, and only a
/// hard enough one may topple the stack.
void Hold(engine::Rigidbody& body) {
  body.SetIsKinematic(true);
  body.Sleep();
}

void Loosen(engine::Rigidbody& body) {
  body.SetIsKinematic(false);
  body.SetUseGravity(true);
  body.WakeUp();
}

}  // namespace

// [SECTION] Waking

void WakeOnTouch::OnEnable() {
  activated_ = false;
  if (activateChildren) {
    for (auto* body : gameObject().GetComponentsInChildren<engine::Rigidbody>(true)) Hold(*body);
  } else if (auto* own = GetComponent<engine::Rigidbody>()) {
    Hold(*own);
  }
  // The pose at enabling is the one a reset returns to, so enabling the object again somewhere
  // else moves its home.
  originalPosition = transform().position();
  originalRotation = transform().rotation();
}

void WakeOnTouch::OnCollisionEnter(const engine::Collision& collision) {
  if (!enabled() || activated_) return;
  const bool pushed = IsPlayer(collision);
  // At the default minForce of 5, an object striking at 4.9 is ignored and one at 5 wakes the
  // prop.
  if (!pushed && collision.relativeVelocity.magnitude() < minForce) return;
  const engine::GameObject* other = collision.gameObject;
  const engine::Vector3 from = other ? other->transform().position() : transform().position();
  Wake(from, pushed);
}

void WakeOnTouch::Wake(engine::Vector3 from, bool addForce) {
  if (auto* own = GetComponent<engine::Rigidbody>()) {
    // A kinematic body does not respond to forces, so it has to be loosened before the push.
    Loosen(*own);
    if (addForce) {
      // Adding up tilts the push: with the cat at (0,0,0) and the prop at (2,0,0), the sum (2,1,0)
      // normalises to about (0.89,0.45,0), an impulse of (8.9,4.5,0) at power 10.
      const engine::Vector3 direction =
          ((transform().position() - from) + engine::Vector3::up).normalized();
      own->AddForce(direction * playerPushPower, engine::ForceMode::kImpulse);
      own->AddTorque(engine::Vector3{-1.f, 0.f, 0.f} * playerTorquePower,
                     engine::ForceMode::kImpulse);
    }
  }
  if (activateChildren) {
    for (auto* body : gameObject().GetComponentsInChildren<engine::Rigidbody>(true)) Loosen(*body);
  }
  activated_ = true;
  if (resetPlacement) StartRoutine("ResetWatch", ResetWatch());
}

engine::Routine WakeOnTouch::ResetWatch() {
  co_await engine::WaitSeconds(kResetUpdateStart);
  for (;;) {
    const engine::Camera* camera = engine::Camera::main();
    if (!camera) co_return;
    const engine::Vector3 d = transform().position() - camera->transform().position();
    // Distances are compared squared: 30 units from the camera gives 900 and resets the prop
    // whichever way the camera faces.
    bool reset = d.sqrMagnitude() >= kResetDistanceSq;
    if (!reset && kResetHeading >= -1.f && d.sqrMagnitude() > 0.f) {
      // This cosine is 1 straight ahead of the camera, 0 beside it and -1 straight behind.
      reset = engine::Vector3::Dot(d.normalized(), camera->transform().forward()) <= kResetHeading;
    }
    if (reset) {
      DoResetPlacement();
      co_return;
    }
    co_await engine::WaitSeconds(kResetUpdateInterval);
  }
}

void WakeOnTouch::DoResetPlacement() {
  transform().SetPositionAndRotation(originalPosition, originalRotation);
  if (auto* own = GetComponent<engine::Rigidbody>()) {
    // Motion left over from the fall must not carry on at the next wake.
    own->SetVelocity(engine::Vector3::zero);
    own->SetAngularVelocity(engine::Vector3::zero);
    Hold(*own);
  }
  activated_ = false;
}

// [SECTION] Fragments and bumps

void BreakableFragment::OnBecameInvisible() { engine::Destroy(gameObject()); }

void Breakable::OnCollisionEnter(const engine::Collision& collision) {
  if (broken_) return;
  if (!IsPlayer(collision) && collision.relativeVelocity.magnitude() < minForce) return;
  const engine::GameObject* other = collision.gameObject;
  Break(other ? other->transform().position() : transform().position());
}

void Breakable::Break(engine::Vector3 from) {
  if (broken_) return;
  broken_ = true;
  if (auto* w = whole.Get()) w->SetActive(false);
  for (auto* collider : gameObject().GetComponents<engine::Collider>()) collider->SetEnabled(false);
  const engine::Vector3 centre = transform().position();
  engine::Vector3 away = centre - from;
  // Only the horizontal direction of the blow counts; one from straight above gives zero below
  // instead of normalising a zero vector.
  away.y = 0.f;
  away = away.sqrMagnitude() > 0.f ? away.normalized() : engine::Vector3::zero;
  for (const auto& ref : fragments) {
    engine::GameObject* piece = ref.Get();
    if (!piece) continue;
    // Loose in the world: the pot's object may go while its pieces still lie about.
    piece->transform().SetParent(nullptr, true);
    piece->SetActive(true);
    if (auto* body = piece->GetComponent<engine::Rigidbody>()) {
      engine::Vector3 out = piece->transform().position() - centre;
      out.y = 0.f;
      out = out.sqrMagnitude() > 0.f ? out.normalized() : engine::Vector3::zero;
      Loosen(*body);
      // The upward part keeps the sum from being zero: with out and away opposed, the piece flies
      // straight up at burstSpeed. With both at (1,0,0), the sum (2,1,0) gives about (2.7,1.3,0)
      // at speed 3.
      body->SetVelocity((out + away + engine::Vector3::up).normalized() * burstSpeed);
    }
  }
  if (auto* source = GetComponent<engine::AudioSource>()) source->Play();
}

void PlaySoundOnHit::OnCollisionEnter(const engine::Collision& collision) {
  if (!IsPlayer(collision)) return;
  if (auto* source = GetComponent<engine::AudioSource>()) source->Play();
}

}  // namespace game
