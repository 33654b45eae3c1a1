// FamilyMember: befriending, following, stopping and queueing, helping, howling, placement.
//
// Index of this file:
// [SECTION] Offsets and small helpers
// [SECTION] Start
// [SECTION] Befriending and following
// [SECTION] Stopping and queueing
// [SECTION] Helping
// [SECTION] Idle, howling, going home
// [SECTION] Speed, volume, appearance, marker
// [SECTION] Per frame and per physics step
// [SECTION] Contacts and triggers

#include "game/family/family_member.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/kits/map_item.h"
#include "engine/math/mathf.h"
#include "engine/math/quaternion.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/time/time.h"
#include "game/core/character_editor.h"
#include "game/core/controller.h"
#include "game/core/game_controller.h"
#include "game/core/mini_map_item_placer.h"
#include "game/core/scene_contract.h"
#include "game/core/session_access.h"
#include "game/core/sound_manager.h"
#include "game/creatures/enemy.h"
#include "game/creatures/enemy_generator.h"
#include "game/family/family_birth.h"
#include "game/family/family_episode.h"
#include "game/player/vel_player.h"

namespace game {
namespace {

using RC = engine::RigidbodyConstraints;

constexpr float kIdleRepeatDelay = 0.25f;     // seconds
constexpr float kStartDelay = 0.25f;          // seconds: coat, tattoo, marker and volume
constexpr float kStopAfterUnlock = 0.2f;      // seconds
constexpr float kReturnBackDelay = 6.f;       // seconds after the attack began
constexpr float kStartingSpeedShare = 0.6f;   // of the speed until the first stop
constexpr float kSprintFactor = 2.f;          // while the player sprints
constexpr float kTeleportDistance = 20.f;     // world units from the player
constexpr float kAttackDistance = 5.f;        // world units from the goal
constexpr float kSlowDownDistance = 10.f;     // world units from the goal
constexpr float kNearGoalSpeedShare = 0.75f;  // of the speed inside kSlowDownDistance
constexpr float kTurnRate = 5.f;              // share of the turn per second
constexpr float kQueueDistance = 5.f;         // world units between a member and one ahead
constexpr float kQueueSeconds = 1.f;          // touching a stopped member, before stopping
constexpr float kStopRayHeight = 2.f;         // world units above the member
constexpr float kHelpingRayHeight = 200.f;    // world height of the helping placement's ray
constexpr float kModelHeightRate = 10.f;      // share of the way per second
constexpr float kSlopeRate = 2.f;             // share of the tilt per second
constexpr int32_t kSlopeEvery = 5;            // frames between slope rays
constexpr float kStartBehind = -5.f;          // world units along the player's forward
constexpr float kStartRayLift = 5.f;          // world units above the player
constexpr float kFollowRayLift = 500.f;       // world units above the player
constexpr float kHomeAhead = 2.f;             // world units in front of the player
constexpr float kHomeRayLift = 15.f;          // world units above the player
constexpr float kMarkerSize = 10.f;           // minimap pixels
constexpr float kAllFoundTipSeconds = 3.f;
constexpr float kSpotReach = 0.6f;    // world units from its spot at which a member stops
constexpr float kSpotStill = 0.5f;    // units per second: slower than this, the spot is still
constexpr float kSpotLeave = 1.5f;    // world units off its spot before a stopped one restarts
constexpr float kArriveRate = 3.f;    // per second: the closing speed per unit still to go
constexpr float kShareMargin = 0.5f;  // world units a new share of the spots must save

engine::Vector2 Flat(engine::Vector3 v) { return {v.x, v.z}; }

bool IsGroundTag(const engine::GameObject& object) {
  return object.CompareTag(tags::kTerrain) || object.CompareTag(tags::kWater);
}

}  // namespace

// [SECTION] Offsets and small helpers

float FamilyMember::BackOffset(int32_t familyNumber) {
  static constexpr float kOffsets[] = {3.f, 2.f, -4.f, -2.f};
  return familyNumber >= 1 && familyNumber <= 4 ? kOffsets[familyNumber - 1] : 0.f;
}

float FamilyMember::InFrontOffset(int32_t familyNumber) {
  static constexpr float kOffsets[] = {-1.f, -4.f, 2.f, 4.f};
  return familyNumber >= 1 && familyNumber <= 4 ? kOffsets[familyNumber - 1] : 0.f;
}

float FamilyMember::HelpingOffset(int32_t familyNumber) {
  static constexpr float kOffsets[] = {-0.3f, -0.1f, 0.1f, 0.3f};
  return familyNumber >= 1 && familyNumber <= 4 ? kOffsets[familyNumber - 1] : 0.f;
}

void FamilyMember::Fire(const char* trigger) { FireFamilyTrigger(modelAnimator_.Get(), trigger); }

void FamilyMember::Freeze(bool all) {
  if (auto* body = myRigidBody_.Get()) {
    body->SetConstraints(all ? RC::kFreezeAll : RC::kFreezeRotation);
  }
}

bool FamilyMember::IsFullyFrozen() const {
  const auto* body = myRigidBody_.Get();
  return body && body->constraints() == RC::kFreezeAll;
}

void FamilyMember::CacheParts() {
  if (!myRigidBody_) myRigidBody_ = GetComponent<engine::Rigidbody>();
  if (!myCollider_) myCollider_ = GetComponent<engine::Collider>();
  if (!modelAnimator_) {
    if (auto* m = model.Get()) modelAnimator_ = m->GetComponentInChildren<engine::Animator>();
    if (!modelAnimator_) modelAnimator_ = GetComponentInChildren<engine::Animator>();
  }
  if (!childRenderer_) childRenderer_ = GetComponentInChildren<engine::Renderer>();
}

void FamilyMember::LookAtFlat(engine::Vector3 point) {
  engine::Vector3 to = point - transform().position();
  to.y = 0.f;
  if (to.sqrMagnitude() < 1e-6f) return;
  const engine::Vector3 angles = transform().eulerAngles();
  const float yaw = std::atan2(to.x, to.z) * engine::Mathf::Rad2Deg;
  transform().SetEulerAngles({angles.x, yaw, angles.z});
}

void FamilyMember::DropOnto(engine::Vector3 from, int layerMask) {
  engine::RaycastHit hit;
  // Trigger volumes (the player's sensing spheres among them) are no ground to stand on.
  if (engine::Physics::Raycast(from, engine::Vector3::down, hit, engine::Physics::kInfinity,
                               layerMask, engine::QueryTriggerInteraction::kIgnore)) {
    transform().SetPosition(hit.point);
  }
}

void FamilyMember::PlaceAtBack(const VelPlayer& player, float zPosDiff, float yPos) {
  const engine::Transform& p = player.transform();
  engine::Vector3 from =
      p.position() + p.forward() * zPosDiff + p.right() * BackOffset(familyNumber);
  from.y = yPos;
  DropOnto(from, player.terrainLayer);
}

void FamilyMember::PlaceInFront(const VelPlayer& player, float zPosDiff, float yPos) {
  const engine::Transform& p = player.transform();
  engine::Vector3 from =
      p.position() + p.forward() * zPosDiff + p.right() * InFrontOffset(familyNumber);
  from.y = yPos;
  DropOnto(from, engine::Physics::kAllLayers);
}

void FamilyMember::SetHelpingPosition(const VelPlayer& player) {
  const float distance =
      GameController::SharedController() && GameController::SharedController()->enemyGenerator
          ? GameController::SharedController()->enemyGenerator->placementDifference
          : 10.f;
  engine::Vector3 local = engine::Vector3{HelpingOffset(familyNumber), 0.f, -1.f} * distance * 0.5f;
  engine::Vector3 from = player.transform().TransformPoint(local);
  from.y = kHelpingRayHeight;
  DropOnto(from, engine::Physics::kAllLayers);
}

engine::Vector3 FamilyMember::SlotPosition(const VelPlayer& player) const {
  const engine::Transform& p = player.transform();
  if (slot == FamilySlots::kNone) return p.position();
  engine::Vector3 ahead = p.forward();
  ahead.y = 0.f;
  ahead = ahead.sqrMagnitude() > 1e-6f ? ahead.normalized() : engine::Vector3::forward;
  const engine::Vector3 right{ahead.z, 0.f, -ahead.x};
  const engine::Vector2 local = FamilySlots::Local(slot);
  return p.position() + right * local.x + ahead * local.y;
}

void FamilyMember::ShareSlots(VelPlayer& player) {
  std::array<bool, FamilySlots::kCount> held{};
  std::vector<FamilyMember*> movers;
  std::vector<engine::Vector2> from;
  std::vector<int32_t> current;
  const engine::Transform& p = player.transform();
  for (const auto& ref : player.familyMembers) {
    FamilyMember* member = ref.Get();
    if (!member || member->isDead || member->state != Constants::kFamilyMemberFollow) continue;
    if (member->IsFullyFrozen()) {
      if (member->slot != FamilySlots::kNone) held[static_cast<size_t>(member->slot)] = true;
      continue;
    }
    const engine::Vector3 local = p.InverseTransformPoint(member->transform().position());
    movers.push_back(member);
    from.push_back({local.x, local.z});
    current.push_back(member->slot);
  }
  if (movers.empty()) return;
  const std::vector<int32_t> best = FamilySlots::Assign(from, held);
  const float now = FamilySlots::TotalCost(from, current, held);
  if (now >= 0.f && FamilySlots::TotalCost(from, best, held) > now - kShareMargin) return;
  for (size_t i = 0; i < movers.size(); ++i) movers[i]->slot = best[i];
}

bool FamilyMember::IsFarAndUnseen(const VelPlayer& player) const {
  const engine::Renderer* renderer = childRenderer_.Get();
  if (!renderer || renderer->isVisible()) return false;
  return engine::Vector3::Distance(transform().position(), player.transform().position()) >
         kTeleportDistance;
}

// [SECTION] Start

void FamilyMember::Start() {
  CacheParts();  // the state starts Free (its initial value)
  normalSpeed = speed;
  lastSpeed = speed;
  if (canFly) targetModelYPos = normalModelYPos;
  const bool friendNow =
      Controller::IsFamilyMemberUnlocked(familyNumber) && Controller::IsFamilyFriend(familyNumber);
  if (!friendNow) {
    if (Controller::IsFamilyMemberUnlocked(familyNumber)) {
      Invoke("CreateMiniMapItem", 0.f, [this] { CreateMiniMapItem(); });
    } else {
      canHelp = false;
      BecomeIdle(false, false);
    }
  }
  canReturnBack = false;
  isGrounded = true;
  isHelping = false;
  if (auto* voice = speakSource.Get()) voice->volume = Controller::GetSFXValue();
  Invoke("UpdateTexture", kStartDelay, [this] {
    UpdateTexture();
    UpdateTatoo();
  });
  Invoke("RegisterForVolumeEvents", kStartDelay, [this] { RegisterForVolumeEvents(); });
  // A member made once the player is in play starts with it at once; the rest wait for the
  // family controller to hand the player over when it has taken its place.
  if (VelPlayer* player = SessionPlayer(); player && player->IsCameraRotationComplete()) {
    StartWithPlayer(*player);
  }
}

void FamilyMember::StartWithPlayer(VelPlayer& player) {
  if (startedWithPlayer_) return;
  startedWithPlayer_ = true;
  CacheParts();
  player.onHighSpeedStart.Add([this] { OnHighSpeedStart(); }, this);
  player.onHighSpeedEnd.Add([this] { OnHighSpeedEnd(); }, this);
  if (!Controller::IsFamilyMemberUnlocked(familyNumber) ||
      !Controller::IsFamilyFriend(familyNumber)) {
    return;
  }
  const engine::Vector3 at = player.transform().position();
  PlaceAtBack(player, kStartBehind, at.y + kStartRayLift);
  const engine::Vector3 own = transform().eulerAngles();
  transform().SetEulerAngles({own.x, player.transform().localEulerAngles().y, own.z});
  canHelp = true;
  BecomeIdle(false, false);
  isDead = Controller::IsFamilyMemberKilled(familyNumber);
  if (isDead) {
    // Stays where it lies: no call, follow or idle changes it.
    state = Constants::kFamilyMemberDead;
    Fire(anim::kDead);
  }
  Invoke("HideMapIcon", kStartDelay, [this] { HideMapIcon(); });
  JoinFamilyList(player);
  // Befriended before: it walks with the player from the start rather than waiting for a call.
  if (!isDead) FollowPlayer();
}

void FamilyMember::JoinFamilyList(VelPlayer& player) {
  // In the family it walks on the family's layer, which passes through the cat.
  gameObject().layer = layers::kFamily;
  for (const auto& member : player.familyMembers) {
    if (member.Get() == this) return;
  }
  player.familyMembers.emplace_back(this);
}

void FamilyMember::RegisterForVolumeEvents() {
  if (SoundManager* sounds = Sounds()) {
    sounds->AdjustVolume.Add([this](float volume) { HandleAdjustVolume(volume); }, this);
  }
  // The appearance screen asks a member to wear what was chosen for it.
  GameController* session = Session();
  if (CharacterEditor* editor = session ? session->characterEditor.Get() : nullptr) {
    editor->onFamilyAppearanceChanged.Add(
        [this](int32_t character) {
          if (character != familyNumber) return;
          UpdateTexture();
          UpdateTatoo();
        },
        this);
  }
}

// [SECTION] Befriending and following

void FamilyMember::Unlock() {
  const bool free = state == Constants::kFamilyMemberFree || state == Constants::kFamilyMemberIdle;
  if (!free || canHelp || Controller::IsFamilyFriend(familyNumber)) return;
  canHelp = true;
  UnlockOnly();
  isStartingSpeedReduced = true;
  ApplySpeed();
  Controller::MakeFamilyFriend(familyNumber);
  HideMapIcon();
  VelPlayer* player = SessionPlayer();
  if (!player) return;  // the player's entry places and starts it
  startedWithPlayer_ = true;
  JoinFamilyList(*player);
  FollowPlayer();
  // Met right beside the player, one with no spot of its own stops at once; any other walks
  // to its spot first.
  Invoke("StopWhileFollowing", kStopAfterUnlock, [this] {
    if (insideFollowZone_ && slot == FamilySlots::kNone) StopWhileFollowing();
  });
}

void FamilyMember::UnlockOnly() {
  if (!Controller::UnlockFamilyMember(familyNumber)) return;
  if (GameController* session = Session()) {
    session->ShowTipText("All Family Members Found!", kAllFoundTipSeconds);
  }
}

void FamilyMember::FollowPlayer() {
  if (state == Constants::kFamilyMemberDead || state == Constants::kFamilyMemberFollow) return;
  VelPlayer* player = SessionPlayer();
  if (!player) return;
  prevState = state;
  state = Constants::kFamilyMemberFollow;
  slot = FamilySlots::kNone;  // shared out again at the next step
  targetTransform.Reset();
  targetEnemy_.Reset();
  CacheParts();
  if (IsFarAndUnseen(*player)) {
    const GameController* session = Session();
    const EnemyGenerator* spawner = session ? session->enemyGenerator.Get() : nullptr;
    const float ahead = spawner ? spawner->placementDifference / 5.f : 2.f;
    PlaceAtBack(*player, ahead, player->transform().position().y + kFollowRayLift);
  }
  Fire(anim::kRun);
  Freeze(false);
}

// [SECTION] Stopping and queueing

void FamilyMember::StopWhileFollowing() {
  Fire(anim::kIdle);
  if (IsFullyFrozen()) return;
  if (auto* body = myRigidBody_.Get()) body->SetVelocity(engine::Vector3::zero);
  Freeze(true);
  if (const VelPlayer* player = SessionPlayer()) {
    engine::RaycastHit hit;
    if (engine::Physics::Raycast(transform().position() + engine::Vector3::up * kStopRayHeight,
                                 engine::Vector3::down, hit, engine::Physics::kInfinity,
                                 player->terrainLayer, engine::QueryTriggerInteraction::kIgnore) &&
        hit.collider && IsGroundTag(hit.collider->gameObject())) {
      transform().SetPosition(hit.point);
    }
  }
  Fire(anim::kIdle);
  if (canFly) targetModelYPos = normalModelYPos;
  if (isStartingSpeedReduced) {
    isStartingSpeedReduced = false;
    ApplySpeed();
  }
}

void FamilyMember::StartAgainWhileFollowing() {
  Freeze(false);
  Fire(anim::kRun);
  if (canFly) targetModelYPos = flyingModelYPos;
  if (FamilyMember* ahead = queuedBehind_.Get(); ahead && ahead->dependendFamilyMember == this) {
    ahead->dependendFamilyMember.Reset();
  }
  queuedBehind_.Reset();
  if (FamilyMember* behind = dependendFamilyMember.Get()) {
    dependendFamilyMember.Reset();
    if (behind != this) behind->StartAgainWhileFollowing();
  }
}

// [SECTION] Helping

bool FamilyMember::Help(float pChangeVal, engine::Vector3 direction, engine::Transform& myTarget) {
  const bool available = state == Constants::kFamilyMemberIdle ||
                         state == Constants::kFamilyMemberRunningBack ||
                         state == Constants::kFamilyMemberFollow;
  if (!isHelpful || !canHelp || !available) return false;
  Freeze(false);
  posChangeVal = std::fabs(pChangeVal);
  CacheParts();
  bool moved = false;
  if (const VelPlayer* player = SessionPlayer(); player && IsFarAndUnseen(*player)) {
    SetHelpingPosition(*player);
    moved = true;
  }
  targetTransform = &myTarget;
  targetEnemy_ = myTarget.gameObject().GetComponent<Enemy>();
  targetWasProvoked_ = targetEnemy_ && targetEnemy_->IsProvoked();
  targetDirection = direction;
  chaseTime = 0.f;
  if (state != Constants::kFamilyMemberRunning && state != Constants::kFamilyMemberDead &&
      state != Constants::kFamilyMemberAttacking) {
    prevState = state;
    state = Constants::kFamilyMemberRunning;
  }
  Fire(anim::kRun);
  if (canFly) targetModelYPos = flyingModelYPos;
  isHelping = true;
  canReturnBack = true;
  return moved;
}

bool FamilyMember::TargetLost() const {
  const engine::Transform* target = targetTransform.Get();
  if (!target || !target->gameObject().activeInHierarchy()) return true;
  const Enemy* enemy = targetEnemy_.Get();
  if (!enemy) return false;  // not a creature: only its going ends the chase
  return enemy->IsDead() || (targetWasProvoked_ && !enemy->IsProvoked());
}

void FamilyMember::GiveUpChase() {
  isHelping = false;
  canReturnBack = false;
  CancelInvoke("ReturnBack");
  FollowPlayer();
}

void FamilyMember::RunToTarget(float dt) {
  chaseTime += dt;
  if (TargetLost() || chaseTime > maxChaseSeconds) {
    GiveUpChase();
    return;
  }
  const engine::Transform& target = *targetTransform.Get();
  const engine::Vector3 side =
      target.TransformDirection({targetDirection.x, targetDirection.y, 1.f});
  const engine::Vector3 goal = target.position() + side * posChangeVal;
  const float distance = engine::Vector3::Distance(transform().position(), goal);
  if (distance < kAttackDistance) {
    StartAttacking();
    return;
  }
  engine::Vector3 toGoal = goal - transform().position();
  toGoal.y = 0.f;
  engine::Vector3 forward = transform().forward();
  if (toGoal.sqrMagnitude() > 1e-6f) {
    const engine::Quaternion from = engine::Quaternion::LookRotation(forward);
    const engine::Quaternion to = engine::Quaternion::LookRotation(toGoal.normalized());
    transform().SetRotation(engine::Quaternion::Slerp(from, to, kTurnRate * dt));
    forward = transform().forward();
  }
  auto* body = myRigidBody_.Get();
  if (!body) return;
  float share = speed * dt;
  if (distance < kSlowDownDistance) share *= kNearGoalSpeedShare;
  body->SetVelocity({forward.x * share, body->velocity().y, forward.z * share});
}

void FamilyMember::StartAttacking() {
  if (auto* body = myRigidBody_.Get()) body->SetVelocity(engine::Vector3::zero);
  if (const engine::Transform* target = targetTransform.Get()) LookAtFlat(target->position());
  if (Enemy* enemy = targetEnemy_.Get()) enemy->Stop();
  if (state != Constants::kFamilyMemberDead && state != Constants::kFamilyMemberAttacking) {
    prevState = state;
    state = Constants::kFamilyMemberAttacking;
  }
  Fire(anim::kAttack);
  if (canFly) targetModelYPos = normalModelYPos;
}

void FamilyMember::HoldTarget() {
  if (canReturnBack) {
    canReturnBack = false;
    CancelInvoke("ReturnBack");
    Invoke("ReturnBack", kReturnBackDelay, [this] { ReturnBack(); });
  }
  if (auto* body = myRigidBody_.Get()) body->SetVelocity(engine::Vector3::zero);
  const engine::Transform* target = targetTransform.Get();
  const Enemy* enemy = targetEnemy_.Get();
  if (!target || !target->gameObject().activeInHierarchy() || (enemy && enemy->IsDead())) {
    BecomeIdle(true, false);
  }
}

void FamilyMember::ReturnBack() {
  if (!isHelping) return;
  isHelping = false;
  FollowPlayer();
}

// [SECTION] Idle, howling, going home

void FamilyMember::BecomeIdle(bool isForced, bool /*isStart*/) {
  if (state == Constants::kFamilyMemberIdle || state == Constants::kFamilyMemberDead) return;
  if (state != Constants::kFamilyMemberAttacking || isForced) {
    prevState = state;
    state = Constants::kFamilyMemberIdle;
  }
  Fire(anim::kIdle);
  if (canFly) targetModelYPos = normalModelYPos;
  Freeze(true);
  Invoke("RepeatIdle", kIdleRepeatDelay, [this] { Fire(anim::kIdle); });
}

void FamilyMember::Howl() {
  if (isGivingBirth) return;
  isHowling = true;
  Fire(anim::kHowl);
  auto* voice = speakSource.Get();
  if (voice && voice->clip) voice->Play();
}

void FamilyMember::StopHowling() {
  if (isGivingBirth) return;
  isHowling = false;
  Fire(anim::kIdle);
}

void FamilyMember::PlaceInfrontOfPlayer() {
  if (!Controller::IsFamilyMemberUnlocked(familyNumber) ||
      !Controller::IsFamilyFriend(familyNumber) || isDead) {
    return;
  }
  VelPlayer* player = SessionPlayer();
  if (!player) return;
  PlaceInFront(*player, kHomeAhead, player->transform().position().y + kHomeRayLift);
  if (familyNumber != 1 || isGivingBirth) return;
  isGivingBirth = true;
  LookAtFlat(player->transform().position());
  auto& birth = gameObject().AddComponent<FamilyBirth>();
  birth.Init(modelAnimator_.Get(), myRigidBody_.Get());
  SetEnabled(false);
}

// [SECTION] Speed, volume, appearance, marker

void FamilyMember::ApplySpeed() {
  const float walking = normalSpeed * (isStartingSpeedReduced ? kStartingSpeedShare : 1.f);
  lastSpeed = walking;
  speed = walking * (isSprinting ? kSprintFactor : 1.f);
}

void FamilyMember::OnHighSpeedStart() {
  isSprinting = true;
  ApplySpeed();
}

void FamilyMember::OnHighSpeedEnd() {
  isSprinting = false;
  ApplySpeed();
}

void FamilyMember::HandleAdjustVolume(float volume) {
  if (auto* voice = speakSource.Get()) voice->volume = volume;
}

void FamilyMember::UpdateTexture() {
  const int32_t stored = Controller::GetTextureIndex(familyNumber);
  if (stored < 0 || static_cast<size_t>(stored) >= coatMaterials.size()) return;
  coatIndex = stored;
  for (const auto& r : meshRenderers) {
    engine::Renderer* renderer = r.Get();
    if (!renderer) continue;
    std::vector<std::shared_ptr<engine::Material>> slots = renderer->sharedMaterials();
    if (slots.empty()) slots.resize(1);
    slots[0] = coatMaterials[static_cast<size_t>(stored)];
    renderer->SetSharedMaterials(std::move(slots));
  }
}

void FamilyMember::UpdateTatoo() {
  const int32_t stored = Controller::GetTatooIndex(familyNumber);
  if (stored < 0 || static_cast<size_t>(stored) >= tatooTextures.size() || tatooMatIndex < 0) {
    return;
  }
  tatooIndex = stored;
  for (const auto& r : meshRenderers) {
    engine::Renderer* renderer = r.Get();
    if (!renderer) continue;
    const auto& slots = renderer->materials();  // this renderer's own copies
    if (static_cast<size_t>(tatooMatIndex) >= slots.size()) continue;
    slots[static_cast<size_t>(tatooMatIndex)]->mainTexture =
        tatooTextures[static_cast<size_t>(stored)];
  }
}

void FamilyMember::CreateMiniMapItem() {
  // The kit draws an icon from its name alone; the graphic template is optional.
  if (mapItem || canHelp || miniMapIcon.empty()) return;
  mapItem = &AddMapMarker(gameObject(), miniMapGraphicTemplate, miniMapIcon, kMarkerSize);
}

void FamilyMember::HideMapIcon() {
  CancelInvoke("CreateMiniMapItem");
  if (auto* item = mapItem.Get()) item->DestroyItem(false);
  mapItem.Reset();
  for (engine::MapItem* other : gameObject().GetComponents<engine::MapItem>()) {
    other->DestroyItem(false);
  }
}

bool FamilyMember::CanBeAttacked() const {
  return Controller::IsFamilyMemberUnlocked(familyNumber) && !isDead;
}

// [SECTION] Per frame and per physics step

void FamilyMember::RotateOnSlope(float dt) {
  const engine::Collider* collider = myCollider_.Get();
  const VelPlayer* player = SessionPlayer();
  if (!collider || !player) return;
  const engine::Bounds bounds = collider->bounds();
  engine::RaycastHit hit;
  const bool onGround = engine::Physics::Raycast(bounds.center, engine::Vector3::down, hit,
                                                 2.f * bounds.extents.y, player->terrainLayer) &&
                        hit.collider && IsGroundTag(hit.collider->gameObject());
  engine::Transform& t = transform();
  if (onGround) {
    const engine::Quaternion tilt =
        engine::Quaternion::FromToRotation(t.up(), hit.normal) * t.rotation();
    t.SetRotation(engine::Quaternion::Lerp(t.rotation(), tilt, kSlopeRate * dt));
  } else {
    t.SetLocalEulerAngles({0.f, t.localEulerAngles().y, 0.f});
  }
}

void FamilyMember::Update() {
  const float dt = engine::Time::deltaTime();
  if (raycastCount % kSlopeEvery == 0) RotateOnSlope(dt);
  ++raycastCount;
  if (!isGrounded) inAirTime += dt;
  if (canFly) {
    if (auto* m = model.Get()) {
      engine::Vector3 local = m->transform().localPosition();
      local.y = local.y + (targetModelYPos - local.y) * std::min(1.f, kModelHeightRate * dt);
      m->transform().SetLocalPosition(local);
    }
  }
  if (state == Constants::kFamilyMemberFollow) {
    if (const VelPlayer* player = SessionPlayer()) {
      const engine::Transform& p = player->transform();
      if (!IsFullyFrozen()) {
        LookAtFlat(SlotPosition(*player));
      } else if (slot != FamilySlots::kNone) {
        // Waiting at its spot, it looks the way the cat looks.
        LookAtFlat(transform().position() + p.forward() * 10.f);
      } else {
        LookAtFlat(p.position());
      }
    }
  }
}

void FamilyMember::FollowStep(float dt) {
  VelPlayer* player = SessionPlayer();
  auto* body = myRigidBody_.Get();
  if (!player || !body) return;
  ShareSlots(*player);
  if (slot == FamilySlots::kNone) {
    // No spot left: it walks at the cat and stops in its follow sphere.
    if (IsFullyFrozen()) return;
    const engine::Vector3 forward = transform().forward() * (speed * dt);
    body->SetVelocity({forward.x, body->velocity().y, forward.z});
    return;
  }
  const engine::Vector3 spot = SlotPosition(*player);
  const float spotSpeed =
      dt > 0.f ? engine::Vector2::Distance(Flat(spot), Flat(lastSpot_)) / dt : 0.f;
  lastSpot_ = spot;
  const float distance = engine::Vector2::Distance(Flat(spot), Flat(transform().position()));
  if (IsFullyFrozen()) {
    if (isGivingBirth) return;
    // One queued behind a stopped member waits for that one to move again, however it does.
    if (queuedBehind_) {
      const FamilyMember* ahead = queuedBehind_.Get();
      if (!ahead || !ahead->IsFullyFrozen()) StartAgainWhileFollowing();
      return;
    }
    if (distance > kSpotLeave) StartAgainWhileFollowing();
    return;
  }
  if (distance < kSpotReach && spotSpeed < kSpotStill && !isGivingBirth && !isHowling) {
    StopWhileFollowing();
    return;
  }
  // Runs at its speed while far, then keeps pace with the spot and closes on it.
  LookAtFlat(spot);
  const float pace = std::min(speed * dt, spotSpeed + distance * kArriveRate);
  const engine::Vector3 forward = transform().forward() * pace;
  body->SetVelocity({forward.x, body->velocity().y, forward.z});
}

void FamilyMember::FixedUpdate() {
  if (isDead) return;
  const float dt = engine::Time::deltaTime();
  switch (state) {
    case Constants::kFamilyMemberFollow:
      FollowStep(dt);
      break;
    case Constants::kFamilyMemberRunning:
      RunToTarget(dt);
      break;
    case Constants::kFamilyMemberAttacking:
      HoldTarget();
      break;
    default:
      break;
  }
}

// [SECTION] Contacts and triggers

void FamilyMember::OnCollisionEnter(const engine::Collision& collision) {
  engine::GameObject* other = collision.gameObject;
  if (!other) return;
  if (IsGroundTag(*other)) {
    isGrounded = true;
    inAirTime = 0.f;
    return;
  }
  // Only a member at large befriends by touch: one sitting out a meeting waits for its end.
  if (other->CompareTag(tags::kPlayer) && isActiveAndEnabled()) {
    Unlock();
    return;
  }
  if (state == Constants::kFamilyMemberRunning) {
    const Enemy* enemy = other->GetComponentInParent<Enemy>();
    if (enemy && enemy == targetEnemy_.Get()) StartAttacking();
  }
}

void FamilyMember::OnCollisionStay(const engine::Collision& collision) {
  engine::GameObject* other = collision.gameObject;
  if (!other || !other->CompareTag(tags::kFamily) || state != Constants::kFamilyMemberFollow) {
    return;
  }
  FamilyMember* ahead = other->GetComponent<FamilyMember>();
  const auto* otherBody = collision.rigidbody;
  const auto* ownBody = myRigidBody_.Get();
  if (!ahead || ahead == this || !otherBody || !ownBody) return;
  // One waiting at its own spot is no queue to join: the other passes it on the way to its own.
  if (ahead->state == Constants::kFamilyMemberFollow && ahead->slot != FamilySlots::kNone &&
      !ahead->queuedBehind_) {
    collisionStayCount = 0.f;
    return;
  }
  if (otherBody->constraints() != RC::kFreezeAll || ownBody->constraints() != RC::kFreezeRotation) {
    return;
  }
  if (engine::Vector3::Distance(transform().position(), other->transform().position()) >=
      kQueueDistance) {
    collisionStayCount = 0.f;
    return;
  }
  collisionStayCount += engine::Time::deltaTime();
  if (collisionStayCount <= kQueueSeconds) return;
  StopWhileFollowing();
  collisionStayCount = 0.f;
  ahead->dependendFamilyMember = this;
  queuedBehind_ = ahead;
}

void FamilyMember::OnCollisionExit(const engine::Collision& collision) {
  engine::GameObject* other = collision.gameObject;
  if (other && IsGroundTag(*other)) isGrounded = false;
}

bool FamilyMember::IsWorkerFollowCollider(const engine::Collider& other) const {
  return other.gameObject().CompareTag(tags::kWorkerFollowCollider);
}

void FamilyMember::OnTriggerEnter(engine::Collider& other) {
  if (!IsWorkerFollowCollider(other)) return;
  insideFollowZone_ = true;
  // A member with a spot of its own stops there instead.
  if (state == Constants::kFamilyMemberFollow && slot == FamilySlots::kNone && !isGivingBirth &&
      !isHowling) {
    StopWhileFollowing();
  }
}

void FamilyMember::OnTriggerStay(engine::Collider& other) { OnTriggerEnter(other); }

void FamilyMember::OnTriggerExit(engine::Collider& other) {
  if (!IsWorkerFollowCollider(other)) return;
  insideFollowZone_ = false;
  collisionStayCount = 0.f;
  if (state == Constants::kFamilyMemberFollow && !isGivingBirth) StartAgainWhileFollowing();
}

}  // namespace game
