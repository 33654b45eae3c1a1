/*
 * Runs a meeting as a state machine from sitting, through a walk to the player and a joint howl,
 * to membership. The player entering the volume starts the walk, in which Update() sets the facing
 * and FixedUpdate() pushes the body along it. A bite reach touching the body starts the howl, and
 * its routine unlocks the member and removes this component. FamilyMember on the same object stays
 * disabled during the walk and howl, so the two do not both steer the body.
 */
#include "game/family/family_interaction.h"

#include <cmath>

#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "engine/core/templates.h"
#include "engine/math/mathf.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "engine/time/time.h"
#include "game/core/controller.h"
#include "game/core/scene_contract.h"
#include "game/core/session_access.h"
#include "game/core/sound_manager.h"
#include "game/family/family_episode.h"
#include "game/family/family_member.h"
#include "game/player/vel_player.h"

namespace game {

FamilyMember* FamilyInteraction::Member() const { return GetComponent<FamilyMember>(); }

void FamilyInteraction::Fire(const char* trigger) { FireFamilyTrigger(myAnimator.Get(), trigger); }

void FamilyInteraction::Start() {
  FamilyMember* member = Member();
  if (member && Controller::IsFamilyFriend(member->familyNumber)) {
    // Met in an earlier session: no meeting is left to play.
    gameObject().layer = layers::kFamily;
    if (engine::Collider* volume = interactionTrigger.Get()) engine::Destroy(*volume);
    engine::Destroy(*this);
    return;
  }
  if (!myAnimator && member && member->model) {
    myAnimator = member->model->GetComponentInChildren<engine::Animator>();
  }
  if (!myAnimator) myAnimator = GetComponentInChildren<engine::Animator>();
  myTransform = &transform();
  if (!myRigidBody) myRigidBody = GetComponent<engine::Rigidbody>();
  if (!interactionTrigger) {
    // Takes the first trigger sphere found. With none, the reference stays empty and
    // OnTriggerEnter() never starts the walk.
    for (engine::SphereCollider* sphere :
         gameObject().GetComponentsInChildren<engine::SphereCollider>()) {
      if (sphere->isTrigger()) {
        interactionTrigger = sphere;
        break;
      }
    }
  }
  Invoke("Sit", kSitDelay, [this] {
    if (state != FamilyInteractionState::kSitting) return;
    Fire(anim::kSit);
    // FamilyMember::OnCollisionEnter() befriends on touch only while enabled, so switching it off
    // keeps a bump from skipping the meeting.
    if (FamilyMember* m = Member()) m->SetEnabled(false);
  });
}

void FamilyInteraction::OnTriggerEnter(engine::Collider& other) {
  const engine::GameObject& object = other.gameObject();
  if (object.CompareTag(tags::kPlayer)) {
    if (state != FamilyInteractionState::kSitting || !interactionTrigger) return;
    // Only the volume's own crossing counts: the body touching the player is no meeting.
    engine::Collider* volume = interactionTrigger.Get();
    if (!volume->bounds().Intersects(other.bounds())) return;
    MoveTowardsPlayer(other.gameObject().transform());
    return;
  }
  // Enter and stay share one test, so a reach that touches the body on arrival counts at once.
  if (object.CompareTag(tags::kAttackCheckCollider)) OnTriggerStay(other);
}

void FamilyInteraction::OnTriggerStay(engine::Collider& other) {
  // A bite reach already touching the body when the walk began still counts; one inside the
  // meeting volume (reported until the volume goes at the frame's end) does not.
  if (!other.gameObject().CompareTag(tags::kAttackCheckCollider) ||
      state != FamilyInteractionState::kMovingTowardsPlayer || !BodyTouches(other)) {
    return;
  }
  BecomeFamily();
}

// Compares bounding boxes, so a close pass can count as a touch. Triggers and disabled colliders
// are skipped, which keeps the meeting volume out of the test.
bool FamilyInteraction::BodyTouches(const engine::Collider& other) const {
  for (const engine::Collider* c : gameObject().GetComponents<engine::Collider>()) {
    if (!c->isTrigger() && c->enabled() && c->bounds().Intersects(other.bounds())) return true;
  }
  return false;
}

void FamilyInteraction::MoveTowardsPlayer(engine::Transform& player) {
  CancelInvoke("Sit");
  // Needed when the player arrives within the first 0.25 s, before the cancelled Sit call could
  // disable the member.
  if (FamilyMember* m = Member()) m->SetEnabled(false);
  if (engine::Collider* volume = interactionTrigger.Get()) engine::Destroy(*volume);
  interactionTrigger.Reset();
  state = FamilyInteractionState::kMovingTowardsPlayer;
  playerTransform = &player;
  Fire(anim::kWalk);
  // FamilyMember::BecomeIdle() froze the body fully; this frees its position for the walk while
  // Update() turns it through the transform.
  if (auto* body = myRigidBody.Get())
    body->SetConstraints(engine::RigidbodyConstraints::kFreezeRotation);
}

void FamilyInteraction::Update() {
  if (state != FamilyInteractionState::kMovingTowardsPlayer) return;
  const engine::Transform* player = playerTransform.Get();
  if (!player) return;
  engine::Vector3 to = player->position() - transform().position();
  to.y = 0.f;
  // Almost on top of the player there is no usable direction, so the last facing is kept.
  if (to.sqrMagnitude() < 1e-6f) return;
  const engine::Vector3 own = transform().eulerAngles();
  // Yaw is measured from +z towards +x: a player at offset (3, 0, 3) gives 45 degrees, one at (3,
  // 0, 0) gives 90.
  transform().SetEulerAngles({own.x, std::atan2(to.x, to.z) * engine::Mathf::Rad2Deg, own.z});
}

void FamilyInteraction::FixedUpdate() {
  if (state != FamilyInteractionState::kMovingTowardsPlayer) return;
  auto* body = myRigidBody.Get();
  if (!body) return;
  // The speed is multiplied by the step: with 0.02 s, 100 * 0.02 is a velocity of 2 units per
  // second. The vertical part is left alone below so falling goes on.
  const engine::Vector3 step =
      transform().forward() * (kFamilyWalkSpeed * engine::Time::deltaTime());
  body->SetVelocity({step.x, body->velocity().y, step.z});
}

void FamilyInteraction::BecomeFamily() {
  // Set first, as this state stops the steering in Update() and FixedUpdate() and keeps further
  // bite contacts from starting a second howl.
  state = FamilyInteractionState::kBecomingFamily;
  FamilyEpisode::SetControls(false);
  Fire(anim::kHowl);
  if (SoundManager* sounds = Sounds()) sounds->PlayClanFoundSound();
  if (VelPlayer* player = SessionPlayer()) player->Howl(false);
  if (auto* body = myRigidBody.Get()) {
    body->SetVelocity({0.f, body->velocity().y, 0.f});
  }
  gameObject().layer = layers::kFamily;
  StartRoutine("ReturnToNormalRoutine", ReturnToNormalRoutine());
}

engine::Routine FamilyInteraction::ReturnToNormalRoutine() {
  co_await engine::WaitSeconds(kHowlSeconds);
  FamilyEpisode::SetControls(true);
  Fire(anim::kIdle);
  if (VelPlayer* player = SessionPlayer()) player->StopHowling(false);
  state = FamilyInteractionState::kBecameFamily;
  if (FamilyMember* member = Member()) {
    member->SetEnabled(true);
    // Enabled first, since Unlock() sets the member following. If
    // FamilyController::UnlockFamilyMember() already freed it during the howl, Unlock() returns
    // without effect.
    member->Unlock();
  }
  engine::Destroy(*this);
}

}  // namespace game
