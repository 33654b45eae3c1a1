#include "game/family/family_member.h"

#include <cmath>

#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "game/core/controller.h"
#include "game/core/scene_contract.h"
#include "game/core/session_access.h"
#include "game/player/vel_player.h"

namespace game {
namespace {

constexpr float kIdleRepeatDelay = 0.25f;  // seconds
constexpr float kHomeDistance = 2.f;       // world units in front of the player
constexpr float kHomeRayHeight = 15.f;     // world units above the player

/// Sideways distance from the player when placed in front of it, by family number.
float InFrontOffset(int32_t familyNumber) {
  switch (familyNumber) {
    case 1:
      return -1.f;
    case 2:
      return -4.f;
    case 3:
      return 2.f;
    case 4:
      return 4.f;
    default:
      return 0.f;
  }
}

}  // namespace

void FamilyMember::Start() {
  if (!modelAnimator) modelAnimator = GetComponentInChildren<engine::Animator>();
}

void FamilyMember::Fire(const char* trigger) {
  auto* animator = modelAnimator.Get();
  if (animator && animator->HasParameter(trigger)) animator->SetTrigger(trigger);
}

void FamilyMember::Freeze(bool all) {
  if (auto* body = GetComponent<engine::Rigidbody>()) {
    body->SetConstraints(all ? engine::RigidbodyConstraints::kFreezeAll
                             : engine::RigidbodyConstraints::kFreezeRotation);
  }
}

bool FamilyMember::Help(float pChangeVal, engine::Vector3 direction, engine::Transform& myTarget) {
  const bool available = state == Constants::kFamilyMemberIdle ||
                         state == Constants::kFamilyMemberRunningBack ||
                         state == Constants::kFamilyMemberFollow;
  if (!isHelpful || !canHelp || !available) return false;
  Freeze(false);
  posChangeVal = std::fabs(pChangeVal);
  targetTransform = &myTarget;
  targetDirection = direction;
  if (state != Constants::kFamilyMemberRunning && state != Constants::kFamilyMemberDead &&
      state != Constants::kFamilyMemberAttacking) {
    state = Constants::kFamilyMemberRunning;
  }
  Fire(anim::kRun);
  isHelping = true;
  return false;
}

void FamilyMember::BecomeIdle(bool isForced, bool /*isStart*/) {
  if (state == Constants::kFamilyMemberIdle || state == Constants::kFamilyMemberDead) return;
  if (state != Constants::kFamilyMemberAttacking || isForced) state = Constants::kFamilyMemberIdle;
  Fire(anim::kIdle);
  Freeze(true);
  Invoke("RepeatIdle", kIdleRepeatDelay, [this] { Fire(anim::kIdle); });
}

void FamilyMember::Howl() {
  if (isGivingBirth) return;
  isHowling = true;
  Fire(anim::kHowl);
}

void FamilyMember::StopHowling() {
  if (isGivingBirth) return;
  isHowling = false;
  Fire(anim::kIdle);
}

void FamilyMember::PlaceInfrontOfPlayer() {
  if (!Controller::IsFamilyMemberUnlocked(familyNumber) ||
      !Controller::IsFamilyFriend(familyNumber)) {
    return;
  }
  VelPlayer* player = SessionPlayer();
  if (!player) return;
  const engine::Transform& p = player->transform();
  engine::Vector3 from =
      p.position() + p.forward() * kHomeDistance + p.right() * InFrontOffset(familyNumber);
  from.y = p.position().y + kHomeRayHeight;
  engine::RaycastHit hit;
  if (engine::Physics::Raycast(from, engine::Vector3::down, hit, engine::Physics::kInfinity,
                               engine::Physics::kAllLayers)) {
    transform().SetPosition(hit.point);
  }
}

}  // namespace game
