#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/time/routine.h"
#include "game/family/family_interaction_state.h"

namespace engine {
class Animator;
class Collider;
class Rigidbody;
class Transform;
}  // namespace engine

namespace game {

class FamilyMember;

/// The meeting with a future family member, on its object together with a trigger volume
/// (`interactionTrigger`). The member sits until the player walks into the volume, then walks
/// toward the player; once the player's bite reach touches it, both howl for 4 s with the
/// controls off, and the member joins the family.
class FamilyInteraction : public engine::Behaviour {
 public:
  static constexpr float kSitDelay = 0.25f;   // seconds after start
  static constexpr float kHowlSeconds = 4.f;  // of the joining episode

  engine::Ref<engine::Collider> interactionTrigger;  // found on the object when not set
  engine::Ref<engine::Animator> myAnimator;
  engine::Ref<engine::Transform> myTransform;
  engine::Ref<engine::Rigidbody> myRigidBody;
  FamilyInteractionState state = FamilyInteractionState::kSitting;
  engine::Ref<engine::Transform> playerTransform;

  void Start() override;
  void Update() override;
  void FixedUpdate() override;
  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerStay(engine::Collider& other) override;

 private:
  FamilyMember* Member() const;
  bool BodyTouches(const engine::Collider& other) const;
  void Fire(const char* trigger);
  void MoveTowardsPlayer(engine::Transform& player);
  void BecomeFamily();
  engine::Routine ReturnToNormalRoutine();
};

}  // namespace game
