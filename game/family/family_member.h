#pragma once

#include <cstdint>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/math/vector3.h"
#include "game/core/constants.h"

namespace engine {
class Animator;
class Rigidbody;
class Transform;
}  // namespace engine

namespace game {

/// A member of the player's family: answers calls for help, howls with the player and goes
/// home with it.
class FamilyMember : public engine::Behaviour {
 public:
  int32_t familyNumber = 0;  // 1 is the mate
  /// Answers the player's call for help at all.
  bool isHelpful = false;
  engine::Ref<engine::Animator> modelAnimator;  // found among the children when not set

  /// Befriended: may be called to help.
  bool canHelp = false;
  bool isHelping = false;
  bool isHowling = false;
  bool isGivingBirth = false;
  Constants::FamilyMemberState state = Constants::kFamilyMemberFree;
  engine::Ref<engine::Transform> targetTransform;
  engine::Vector3 targetDirection;
  float posChangeVal = 0.f;

  /// Sends the member against `myTarget`; true only when it was moved next to the player.
  bool Help(float pChangeVal, engine::Vector3 direction, engine::Transform& myTarget);
  bool IsHelping() const { return isHelping; }
  bool CanHelp() const { return canHelp; }
  void BecomeIdle(bool isForced, bool isStart);
  void Howl();
  void StopHowling();
  /// Puts a found and befriended member just in front of the player.
  void PlaceInfrontOfPlayer();

  void Start() override;

 private:
  void Fire(const char* trigger);
  void Freeze(bool all);
};

}  // namespace game
