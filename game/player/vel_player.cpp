#include "game/player/vel_player.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/math/mathf.h"
#include "engine/math/quaternion.h"
#include "engine/math/random.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/time/time.h"
#include "game/core/controller.h"
#include "game/core/game_controller.h"
#include "game/core/game_mode_type.h"
#include "game/core/offline_player_controller.h"
#include "game/core/player_spawn_point.h"
#include "game/core/sound_manager.h"
#include "game/core/ui_controller.h"
#include "game/creatures/enemy.h"
#include "game/creatures/enemy_eat_transform.h"
#include "game/creatures/enemy_generator.h"
#include "game/family/family_member.h"
#include "game/family/food.h"
#include "game/player/player_model.h"
#include "game/player/ragdoll_switcher.h"
#include "game/quests/mushroom.h"
#include "game/quests/water.h"

namespace game {
namespace {

using PS = Constants::PlayerState;

constexpr float kTurnRate = 2.f;           // degrees per second per unit of joystick x
constexpr float kWalkRunThreshold = 4.f;   // forward input from which the cat runs
constexpr float kLookDistance = 20.f;      // world units: a farther creature is not faced
constexpr float kLookRate = 5.f;           // slerp factor per second
constexpr float kSlopeRate = 2.f;          // lerp factor per second
constexpr float kModelHeightRate = 10.f;   // lerp factor per second
constexpr float kDescentLift = 300.f;      // newtons, slowing the fall after a high flight
constexpr float kScalePerLevel = 0.0125f;  // growth per level above the first
constexpr float kMaxScale = 1.2f;
constexpr int32_t kMaxStartingDamage = 200;  // the cap applies at creation only
constexpr float kSpawnRayHeight = 10.f;      // world units above the spawn point
constexpr float kDropRayHeight = 5.f;        // world units above dropped food
constexpr float kDropLift = 0.1f;            // world units dropped food rests above the ground
constexpr float kHitReactionSlack = 0.05f;   // seconds after the hit animation
constexpr float kIdleSoonDelay = 0.001f;     // seconds: idle on the next frame
constexpr float kStartingSoundDelay = 0.5f;  // seconds
constexpr float kRandomSoundRate = 30.f;     // seconds between idle calls
constexpr float kHomeMarkerDelay = 0.2f;     // seconds
constexpr float kVolumeEventsDelay = 0.25f;  // seconds
constexpr float kSpecialEffectDamage = 10.f;
constexpr float kFamilyHelpValue = 1.f;

constexpr const char* kGoToIdleForced = "GoToIdleForced";

bool IsLocked(PS s) {
  return s == Constants::kPlayerJumpingUp || s == Constants::kPlayerJumpingDown ||
         s == Constants::kPlayerAttacking || s == Constants::kPlayerDead;
}

bool IsOnline() { return Controller::gameModeType == GameModeType::kOnline; }

UIController* Hud() {
  GameController* gc = GameController::SharedController();
  return gc ? gc->uiController.Get() : nullptr;
}

SoundManager* Sounds() {
  GameController* gc = GameController::SharedController();
  return gc ? gc->soundManager.Get() : nullptr;
}

/// Puts `clip` on the source and plays it; a missing source or clip is skipped.
void PlayOn(const engine::Ref<engine::AudioSource>& source, const VelPlayer::Clip& clip) {
  auto* s = source.Get();
  if (!s || !clip) return;
  s->clip = clip;
  s->Play();
}

void HideFoodButtons(bool alsoDrop) {
  UIController* hud = Hud();
  if (!hud) return;
  hud->ShowEatButton(false);
  hud->ShowPickUpButton(false);
  if (alsoDrop) hud->ShowDropDownButton(false);
}

/// Entry `index` of a list whose index comes from a counter shared with other lists: the
/// counter may run past this list's end, so it wraps. Null for an empty list.
template <class T>
const T* Wrapped(const std::vector<T>& list, int32_t index) {
  if (list.empty()) return nullptr;
  const auto size = static_cast<int32_t>(list.size());
  return &list[static_cast<size_t>(((index % size) + size) % size)];
}

}  // namespace

// [SECTION] Properties

float VelPlayer::Speed() const { return movingVec.y * static_cast<float>(Controller::GetSpeed()); }

PlayerModel* VelPlayer::playerModel() const {
  auto* m = model.Get();
  return m ? m->GetComponent<PlayerModel>() : nullptr;
}

bool VelPlayer::IsOwnedHere() const { return !IsOnline() || isControllable; }

void VelPlayer::Trigger(const char* name) {
  auto* a = animator_.Get();
  if (a && a->HasParameter(name)) a->SetTrigger(name);
}

// [SECTION] Creation

void VelPlayer::Start() {
  if (auto* m = model.Get()) {
    animator_ = m->GetComponent<engine::Animator>();
    if (!animator_) animator_ = m->GetComponentInChildren<engine::Animator>();
  }
  if (auto* ragdoll = ragdollSwitcher.Get()) ragdoll->EnableRagdoll(false);
  Invoke("SetHomeMiniMapObj", kHomeMarkerDelay, [this] { SetHomeMiniMapObj(); });

  body_ = GetComponent<engine::Rigidbody>();
  state = Constants::kPlayerIdle;
  movingVec = engine::Vector2::zero;
  isCameraRotationComplete = false;
  startingPos = transform().position();
  startingAngles = transform().eulerAngles();
  CreateAudioSources();
  rotationTargetEnemy.Reset();
  SetGroundedPos(false);

  const float level = static_cast<float>(Controller::GetLevel());
  const float scale = std::min(kMaxScale, 1.f + (level - 1.f) * kScalePerLevel);
  transform().SetLocalScale({scale, scale, scale});

  damageValue = std::min(Controller::GetAttack(), kMaxStartingDamage);

  collider_ = GetComponent<engine::Collider>();
  if (auto* m = model.Get()) groundedModelYPos = m->transform().localPosition().y;
  Invoke("RegisterForVolumeEvents", kVolumeEventsDelay, [this] { RegisterForVolumeEvents(); });

  if (!isCub) ChooseStartingPosition();
}

void VelPlayer::ChooseStartingPosition() {
  if (IsOnline()) return;
  std::vector<engine::Ref<PlayerSpawnPoint>> points = spawnPoints;
  if (points.empty()) {
    if (GameController* gc = GameController::SharedController()) points = gc->spawnPoints;
  }
  std::erase_if(points, [](const engine::Ref<PlayerSpawnPoint>& p) { return !p; });
  ENGINE_FAIL_COND_MSG(points.empty(), "VelPlayer", "no spawn point to start the player at");
  const int pick = engine::Runtime::Get().random().Range(0, static_cast<int>(points.size()));
  const engine::Vector3 spawn = points[static_cast<size_t>(pick)]->transform().position();
  transform().SetPosition(spawn);
  engine::RaycastHit hit;
  if (engine::Physics::Raycast(spawn + engine::Vector3::up * kSpawnRayHeight, engine::Vector3::down,
                               hit, engine::Physics::kInfinity, terrainLayer)) {
    transform().SetPosition(hit.point);
  }
  StartRoutine("SetupCamera", SetupCameraAtEndOfFrame());
}

engine::Routine VelPlayer::SetupCameraAtEndOfFrame() {
  co_await engine::WaitEndOfFrame();
  if (auto* adapter = GetComponent<OfflinePlayerController>()) adapter->SetupCamera();
}

void VelPlayer::SetHomeMiniMapObj() {
  auto* home = homeTransform.Get();
  if (!home) return;
  // The marker stays where the player started.
  home->SetParent(transform().parent());
  home->gameObject().SetActive(true);
}

void VelPlayer::RegisterForVolumeEvents() {
  // Owned by this behaviour, so the subscription goes when the player is destroyed.
  if (auto* sounds = Sounds()) {
    sounds->AdjustVolume.Add([this](float volume) { HandleAdjustVolume(volume); }, this);
  }
}

void VelPlayer::OnDestroy() {
  if (auto* relay = playerModel()) {
    relay->onJumpComplete.Remove(jumpCompleteSubscription_);
    relay->onCompleteAttackComplete.Remove(attackCompleteSubscription_);
    relay->onHowlComplete.Remove(howlCompleteSubscription_);
  }
  if (auto* meal = eatingEnemy.Get()) meal->onRemoveFromScene.Remove(eatingEnemySubscription_);
}

// [SECTION] Sounds

float VelPlayer::RunningVolume() const {
  return Controller::GetSFXValue() == 0.f ? 0.f : runningVolume;
}

engine::AudioSource& VelPlayer::AddSource(Clip clip, bool loop, float volume) {
  auto& source = gameObject().AddComponent<engine::AudioSource>();
  source.clip = std::move(clip);
  source.playOnAwake = false;
  source.loop = loop;
  source.volume = volume;
  source.spatialBlend = 1.f;  // linear roll-off around the cat
  return source;
}

void VelPlayer::CreateAudioSources() {
  const float sfx = Controller::GetSFXValue();
  Clip firstAttack = attackingClip.empty() ? nullptr : attackingClip.front();
  attackSource = &AddSource(firstAttack, false, sfx);
  eatingSource = &AddSource(eatingClip, true, sfx);
  foodPickDropSource = &AddSource(foodDropClip, false, sfx);
  runningSource = &AddSource(runningClip, true, RunningVolume());
  jumpSource = &AddSource(jumpClip, false, sfx);
}

void VelPlayer::HandleAdjustVolume(float volume) {
  for (const auto& source :
       {attackSource, startingSource, eatingSource, foodPickDropSource, jumpSource}) {
    if (auto* s = source.Get()) s->volume = volume;
  }
  if (auto* s = runningSource.Get()) s->volume = volume == 0.f ? 0.f : runningVolume;
}

void VelPlayer::PlayRunningSound(bool swimming) {
  auto* source = runningSource.Get();
  if (!source) return;
  const Clip& from = swimming ? runningClip : swimmingClip;
  const Clip& to = swimming ? swimmingClip : runningClip;
  if (source->clip == from && from != to) {
    source->Stop();
    source->volume = RunningVolume();
    source->clip = to;
  }
  if (source->clip && !source->isPlaying()) source->Play();
}

void VelPlayer::StopRunningSound() {
  if (auto* s = runningSource.Get(); s && s->isPlaying()) s->Stop();
}

void VelPlayer::PlayJumpSound() {
  if (auto* s = jumpSource.Get(); s && s->clip) s->Play();
}

void VelPlayer::PlayAttackSound() {
  auto* source = attackSource.Get();
  if (!source || attackingClip.empty()) return;
  source->clip = *Wrapped(attackingClip, Controller::GetAttackClipIndex());
  source->Play();
}

void VelPlayer::PlayDeathSound() {
  if (!deathClip) return;
  engine::AudioSource& source = AddSource(deathClip, false, Controller::GetSFXValue());
  source.Play();
  engine::Destroy(source, deathClip->length());
}

void VelPlayer::PlayEatSource() {
  if (auto* s = eatingSource.Get(); s && s->clip) s->Play();
}

void VelPlayer::StopEatSource() {
  if (auto* s = eatingSource.Get()) s->Stop();
}

void VelPlayer::SetupStartingSound() {
  StopRoutine("SetupStartingSound");
  StartRoutine("SetupStartingSound", StartingSoundRoutine());
}

engine::Routine VelPlayer::StartingSoundRoutine() {
  co_await engine::WaitSeconds(kStartingSoundDelay);
  if (!startingSource) {
    Clip first = startingClip.empty() ? nullptr : startingClip.front();
    startingSource = &AddSource(first, false, Controller::GetSFXValue());
  }
  PlayStartingSource();
  CancelInvoke("PlayRandomSound");
  InvokeRepeating("PlayRandomSound", kRandomSoundRate, kRandomSoundRate,
                  [this] { PlayRandomSound(); });
}

void VelPlayer::PlayStartingSource() {
  auto* source = startingSource.Get();
  if (!source || startingClip.empty()) return;
  const auto count = static_cast<int32_t>(startingClip.size());
  source->clip = *Wrapped(startingClip, Controller::GetStartClipIndex(count));
  source->volume = Controller::GetSFXValue();
  source->Play();
}

void VelPlayer::PlayRandomSound() {
  auto* source = startingSource.Get();
  if (!source || randomSoundClip.empty()) return;
  const auto count = static_cast<int32_t>(randomSoundClip.size());
  source->clip = *Wrapped(randomSoundClip, Controller::GetStartClipIndex(count));
  source->volume = Controller::GetSFXValue();
  source->Play();
}

// [SECTION] State machine and locomotion

void VelPlayer::SetState(PS newState, bool isForcing) {
  if ((newState == state || IsLocked(state)) && (state == Constants::kPlayerDead || !isForcing)) {
    return;
  }
  state = newState;
  if (newState == Constants::kPlayerIdle) StopRunningSound();
  StopHowl();
}

void VelPlayer::Move(float x, float y) {
  if (!isCameraRotationComplete) return;
  if (state == Constants::kPlayerJumping || state == Constants::kPlayerAttacking ||
      state == Constants::kPlayerDead) {
    return;
  }
  movingVec = {x, y};
  if (isDoubleRun) {
    UIController* hud = Hud();
    if (hud && hud->DepleteStaminaBar()) movingVec.y = 2.f * y;
  }
  state = Constants::kPlayerIdle;
  if (isDrinking) {
    onEndDrink.Invoke();
  } else if (isEating) {
    EndEat();
    if (UIController* hud = Hud()) hud->EnemyEatReleased();
  }
  state = movingVec.y > 0.f && movingVec.y < kWalkRunThreshold ? Constants::kPlayerWalking
                                                               : Constants::kPlayerRunning;
  if (isHowling) {
    state = Constants::kPlayerIdle;
    return;
  }
  if (state == Constants::kPlayerWalking) {
    Walk();
  } else {
    Run(false);
  }
}

void VelPlayer::Walk() {
  if (isInAir) {
    Trigger("InAir");
  } else if (state != Constants::kPlayerWalking && !IsLocked(state)) {
    state = Constants::kPlayerWalking;
    StopHowl();
  }
  PlayRunningSound(isOnWater);
  if (canFlyOnWalk) {
    if (canFly) targetModelYPos = flyingModelYPos;
  } else {
    SetGroundedPos(false);
  }
}

void VelPlayer::Run(bool isForced) {
  if (isOnWater && canSwim) {
    // Swimming is always walking.
    if (state != Constants::kPlayerWalking && !IsLocked(state)) {
      state = Constants::kPlayerWalking;
      StopHowl();
    }
  } else if ((state != Constants::kPlayerRunning && !IsLocked(state)) ||
             (isForced && state != Constants::kPlayerDead)) {
    state = Constants::kPlayerRunning;
    StopHowl();
  }
  PlayRunningSound(isOnWater);
  if (state != Constants::kPlayerRunning) return;
  if (movingVec.y > 0.f) {
    if (canFly) targetModelYPos = flyingModelYPos;
  } else {
    SetGroundedPos(false);
  }
}

void VelPlayer::BecomeIdle(bool isForcing) {
  if (isInAir) Trigger("InAir");
  SetState(Constants::kPlayerIdle, isForcing);
  StopRunningSound();
  SetGroundedPos(false);
}

void VelPlayer::GoToIdle(float delay, bool isForcing) {
  StartRoutine(GoToIdleRoutine(delay, isForcing));
}

engine::Routine VelPlayer::GoToIdleRoutine(float delay, bool isForcing) {
  co_await engine::WaitSeconds(delay);
  if (state == Constants::kPlayerDead) co_return;
  if (isHighFlying) {
    Run(true);
  } else {
    BecomeIdle(isForcing);
  }
}

void VelPlayer::GoToIdleForced(float delay) {
  StopRoutine(kGoToIdleForced);
  StartRoutine(kGoToIdleForced, GoToIdleForcedRoutine(delay));
}

engine::Routine VelPlayer::GoToIdleForcedRoutine(float delay) {
  co_await engine::WaitSeconds(delay);
  if (state != Constants::kPlayerDead) BecomeIdle(true);
}

void VelPlayer::Jump() {
  onJump.Invoke();
  if (isControllable) movingVec = engine::Vector2::zero;
}

void VelPlayer::ListenForJumpComplete() {
  auto* relay = playerModel();
  if (!relay || jumpCompleteSubscription_) return;
  jumpCompleteSubscription_ = relay->onJumpComplete.Add([this] { JumpComplete(); }, this);
}

void VelPlayer::JumpComplete() {
  if (auto* relay = playerModel()) relay->onJumpComplete.Remove(jumpCompleteSubscription_);
  jumpCompleteSubscription_ = {};
  GoToIdle(kIdleSoonDelay, true);
}

void VelPlayer::StartDoubleRun() {
  isDoubleRun = true;
  onHighSpeedStart.Invoke();
}

void VelPlayer::EndDoubleRun() {
  isDoubleRun = false;
  onHighSpeedEnd.Invoke();
}

void VelPlayer::StartHighFly() {
  if (!canHighFly || isHighFlying) return;
  if (state != Constants::kPlayerRunning && state != Constants::kPlayerAttacking) return;
  if (!isInAir) highFlyingYPos = transform().localPosition().y + highFlyingYAddPos;
  if (auto* body = body_.Get()) {
    body->SetConstraints(engine::RigidbodyConstraints::kFreezeRotation |
                         engine::RigidbodyConstraints::kFreezePositionY);
  }
  isHighFlying = true;
  isInAir = true;
}

void VelPlayer::EndHighFly() {
  if (!canHighFly || !isHighFlying) return;
  if (auto* body = body_.Get()) body->SetConstraints(engine::RigidbodyConstraints::kFreezeRotation);
  isHighFlying = false;
}

void VelPlayer::SetGroundedPos(bool isForcedGround) {
  const bool applies = isForcedGround || canFly || canChangeModelPosForSwim || canSwim ||
                       (isCub && changeSwimPosForCub);
  if (!applies) return;
  targetModelYPos = isOnWater && !isForcedGround && canSwim ? swimmingYPos : groundedModelYPos;
}

void VelPlayer::SetFlyingPos() {
  if (canFly) targetModelYPos = flyingModelYPos;
}

void VelPlayer::SetAttackingPos() {
  if (canFly) targetModelYPos = attackModelYPos;
}

void VelPlayer::MovePlayerToHomePosition() {
  transform().SetPosition(startingPos);
  transform().SetEulerAngles(startingAngles);
  for (const auto& member : familyMembers) {
    if (auto* m = member.Get()) m->PlaceInfrontOfPlayer();
  }
}

bool VelPlayer::MakeLookAt(Enemy& enemy) {
  if (rotationTargetEnemy) return false;
  rotationTargetEnemy = &enemy;
  return true;
}

void VelPlayer::StopLookAt(Enemy& enemy) {
  if (rotationTargetEnemy == &enemy) rotationTargetEnemy.Reset();
}

// [SECTION] Per frame and per physics step

void VelPlayer::Update() {
  const float dt = engine::Time::deltaTime();
  engine::Transform& t = transform();
  const bool moving = state == Constants::kPlayerWalking || state == Constants::kPlayerRunning;
  if (isControllable) {
    if (moving) t.Rotate(engine::Vector3::up, movingVec.x * dt * kTurnRate);
    if (state == Constants::kPlayerRunning && isHighFlying) {
      const float goal = isStoppedByRoof ? highFlyingRoofPosY : highFlyingYPos;
      engine::Vector3 p = t.localPosition();
      p.y = engine::Mathf::Lerp(p.y, goal, dt);
      t.SetLocalPosition(p);
    }
    Look();
    RotateOnSlope();
  }
  if (canFly || canChangeModelPosForSwim || (isCub && changeSwimPosForCub)) {
    if (auto* m = model.Get()) {
      engine::Vector3 p = m->transform().localPosition();
      p.y = engine::Mathf::Lerp(p.y, targetModelYPos, dt * kModelHeightRate);
      m->transform().SetLocalPosition(p);
    }
  }
  if (state != Constants::kPlayerDead) {
    if (auto* a = animator_.Get()) {
      if (isControllable) {
        a->SetFloat("SpeedY", movingVec.y);
        a->SetFloat("SpeedX", movingVec.x);
      }
      if (canSwim && a->HasParameter("IsInWater") && a->GetBool("IsInWater") != isOnWater) {
        a->SetBool("IsInWater", isOnWater);
      }
    }
    // Deliberately lopsided: a small leftward turn keeps the state, a small rightward one not.
    if (movingVec.y < 1.f && movingVec.x >= 0.f && movingVec.y >= 0.f && movingVec.x < 1.f) {
      SetState(Constants::kPlayerIdle, false);
    }
  }
  if (isOnWater && t.position().y < minYPos) {
    engine::Vector3 p = t.position();
    p.y = minYPos;
    t.SetPosition(p);
  }
  CheckLostMeal();
}

void VelPlayer::FixedUpdate() { DoPhysics(); }

void VelPlayer::DoPhysics() {
  auto* body = body_.Get();
  if (!body) return;
  const bool moving = state == Constants::kPlayerWalking || state == Constants::kPlayerRunning;
  if (moving && !isHowling && isControllable) {
    const engine::Vector3 drive = transform().forward() * movingVec.y;
    body->SetVelocity({drive.x, body->velocity().y, drive.z});
  }
  if (!isHighFlying && isInAir && canHighFly) {
    body->AddForce(engine::Vector3::up * kDescentLift, engine::ForceMode::kForce);
  }
}

void VelPlayer::Look() {
  if (state != Constants::kPlayerIdle && state != Constants::kPlayerAttacking &&
      state != Constants::kPlayerTakingDamage) {
    return;
  }
  auto* enemy = rotationTargetEnemy.Get();
  if (!enemy) return;
  engine::Transform& t = transform();
  const engine::Vector3 toEnemy = enemy->transform().position() - t.position();
  if (toEnemy.magnitude() >= kLookDistance) return;
  if (toEnemy.x == 0.f && toEnemy.z == 0.f) return;
  const engine::Vector3 own = t.eulerAngles();
  const float yaw = std::atan2(toEnemy.x, toEnemy.z) * engine::Mathf::Rad2Deg;
  const engine::Quaternion goal = engine::Quaternion::Euler(own.x, yaw, own.z);
  t.SetRotation(
      engine::Quaternion::Slerp(t.rotation(), goal, engine::Time::deltaTime() * kLookRate));
}

void VelPlayer::RotateOnSlope() {
  auto* collider = collider_.Get();
  if (!collider) return;
  engine::Transform& t = transform();
  const engine::Bounds bounds = collider->bounds();
  engine::RaycastHit hit;
  const bool onTerrain = engine::Physics::Raycast(bounds.center, engine::Vector3::down, hit,
                                                  2.f * bounds.extents.y, terrainLayer) &&
                         hit.collider && hit.collider->CompareTag("Terrain");
  if (onTerrain) {
    const engine::Quaternion goal =
        engine::Quaternion::FromToRotation(t.up(), hit.normal) * t.rotation();
    t.SetRotation(
        engine::Quaternion::Lerp(t.rotation(), goal, engine::Time::deltaTime() * kSlopeRate));
  } else {
    t.SetLocalEulerAngles({0.f, t.localEulerAngles().y, 0.f});
  }
}

// [SECTION] Combat

void VelPlayer::Attack() {
  onAttack.Invoke();
  if (isControllable) movingVec = engine::Vector2::zero;
}

void VelPlayer::ListenForAttackComplete() {
  auto* relay = playerModel();
  if (!relay || attackCompleteSubscription_) return;
  attackCompleteSubscription_ =
      relay->onCompleteAttackComplete.Add([this] { AttackComplete(); }, this);
}

void VelPlayer::AttackComplete() {
  if (auto* relay = playerModel()) {
    relay->onCompleteAttackComplete.Remove(attackCompleteSubscription_);
  }
  attackCompleteSubscription_ = {};
  GoToIdle(kIdleSoonDelay, true);
}

void VelPlayer::ApplyDamage(int32_t damage, bool isMultiplayerAttack) {
  if (!isInvincible && (Constants::canAttack || isMultiplayerAttack)) {
    if (UIController* hud = Hud()) hud->ReduceHealth(static_cast<float>(damage));
  }
  TakeDamage();
}

void VelPlayer::TakeDamage() {
  if (state != Constants::kPlayerIdle || isInvincible) return;
  state = Constants::kPlayerTakingDamage;
  StopHowl();
  StopRunningSound();
  SetGroundedPos(false);
  StopRoutine(kGoToIdleForced);
  Trigger("GotHit");
  auto* a = animator_.Get();
  const float length = a ? a->GetCurrentStateInfo(0).length : 0.f;
  GoToIdleForced(length + kHitReactionSlack);
}

void VelPlayer::EnableRagdoll() {
  auto* ragdoll = ragdollSwitcher.Get();
  if (!ragdoll) return;
  if (auto* body = body_.Get()) engine::Destroy(*body);
  if (auto* c = collider_.Get()) c->SetEnabled(false);
  if (auto* m = model.Get()) {
    if (auto* box = m->GetComponent<engine::BoxCollider>()) engine::Destroy(*box);
  }
  ragdoll->EnableRagdoll(true);
}

void VelPlayer::UpdateDamageValue() { damageValue = Controller::GetAttack(); }

// [SECTION] Contacts and triggers

void VelPlayer::OnCollisionEnter(const engine::Collision& collision) {
  engine::GameObject* other = collision.gameObject;
  if (!other) return;
  const bool terrain = other->CompareTag("Terrain");
  const bool isWater = other->CompareTag("Water");
  if (terrain || isWater) {
    if (isInAir && !isHighFlying && canHighFly) {
      isInAir = false;
      Trigger("Idle");
      BecomeIdle(true);
    }
    if (isWater) {
      isOnWater = true;
      SetGroundedPos(false);
      water = other->GetComponent<Water>();
      if (IsOwnedHere()) {
        if (UIController* hud = Hud()) hud->ShowDrinkButton(true);
      }
    }
    isGrounded = true;
  } else if (other->CompareTag("SpecialEffect")) {
    if (state != Constants::kPlayerDead && !isInvincible && Constants::canAttack) {
      ApplyDamage(static_cast<int32_t>(kSpecialEffectDamage), false);
    }
  } else if (other->CompareTag("Roof")) {
    if (isInAir && isHighFlying && canHighFly) {
      isStoppedByRoof = true;
      highFlyingRoofPosY = transform().localPosition().y;
    }
  }
}

void VelPlayer::OnCollisionExit(const engine::Collision& collision) {
  engine::GameObject* other = collision.gameObject;
  if (!other) return;
  if (other->CompareTag("Water")) {
    if (IsOwnedHere()) {
      if (UIController* hud = Hud()) hud->ShowDrinkButton(false);
    }
    water.Reset();
    isOnWater = false;
    SetGroundedPos(false);
    isGrounded = false;
  } else if (other->CompareTag("Terrain")) {
    isGrounded = false;
  } else if (other->CompareTag("Roof")) {
    if (isInAir && canHighFly) {
      highFlyingRoofPosY = -1.f;
      isStoppedByRoof = false;
    }
  }
}

namespace {

/// The creature whose carcass trigger this is, when it has a carcass handle.
Enemy* CarcassOf(engine::Collider& other) {
  engine::GameObject& object = other.gameObject();
  if (!object.CompareTag("EatEnemy") || !object.GetComponent<EnemyEatTransform>()) return nullptr;
  return object.GetComponentInParent<Enemy>();
}

}  // namespace

void VelPlayer::OnTriggerEnter(engine::Collider& other) {
  if (Enemy* carcass = CarcassOf(other)) {
    PrepareEatEnemy(*carcass);
  } else {
    TellSpawnerAboutArea(other, true);
  }
}

void VelPlayer::OnTriggerStay(engine::Collider& other) {
  // A second carcass becomes the meal as soon as the first is cleared.
  if (Enemy* carcass = CarcassOf(other)) PrepareEatEnemy(*carcass);
}

void VelPlayer::OnTriggerExit(engine::Collider& other) {
  Enemy* carcass = CarcassOf(other);
  if (!carcass) {
    TellSpawnerAboutArea(other, false);
    return;
  }
  if (!IsOwnedHere()) return;
  EatComplete(false, nullptr, nullptr);
  if (eatingEnemy && !isPickingUpFood && eatingEnemy == carcass) {
    ReleaseEatingEnemy();
    HideFoodButtons(false);
  }
}

bool VelPlayer::TellSpawnerAboutArea(engine::Collider& other, bool entering) {
  GameController* session = GameController::SharedController();
  EnemyGenerator* spawner = session ? session->enemyGenerator.Get() : nullptr;
  if (!spawner) return false;
  const engine::GameObject& area = other.gameObject();
  if (!area.CompareTag("CaveEnter") && !area.CompareTag("CaveExit") &&
      !area.CompareTag("EnemyArea")) {
    return false;
  }
  // The cat's sensing spheres reach well past its body and report their crossings too; only the
  // body's own crossing says where the cat is.
  const auto* body = GetComponent<engine::CapsuleCollider>();
  const bool bodyInside = body ? body->bounds().Intersects(other.bounds())
                               : other.bounds().Contains(transform().position());
  if (bodyInside != entering) return true;
  if (area.CompareTag("CaveEnter")) {
    // Only crossing the mouth inwards or outwards switches the list; leaving either volume
    // sideways says nothing about where the cat is.
    if (entering) spawner->IsInCave(true);
    return true;
  }
  if (area.CompareTag("CaveExit")) {
    if (entering) spawner->IsInCave(false);
    return true;
  }
  if (area.CompareTag("EnemyArea") && canLimitEnemyArea && !isCub) {
    spawner->CanPlaceEnemies(entering);
    return true;
  }
  return false;
}

// [SECTION] Feeding

void VelPlayer::ReleaseEatingEnemy() {
  if (auto* meal = eatingEnemy.Get()) meal->onRemoveFromScene.Remove(eatingEnemySubscription_);
  eatingEnemySubscription_ = {};
  eatingEnemy.Reset();
  hasEatingEnemy_ = false;
}

void VelPlayer::CheckLostMeal() {
  if (!hasEatingEnemy_ || eatingEnemy) return;
  hasEatingEnemy_ = false;
  eatingEnemySubscription_ = {};
  if (!IsOwnedHere()) return;
  HideFoodButtons(false);
  if (UIController* hud = Hud()) hud->EnemyEatReleased();
}

bool VelPlayer::PrepareEatEnemy(Enemy& enemy) {
  if (eatingEnemy) return false;
  if (IsOnline()) {
    auto* handle = enemy.GetComponent<EnemyEatTransform>();
    if (!IsOwnedHere() || (handle && !handle->CanBeEaten())) return true;
  }
  eatingEnemy = &enemy;
  hasEatingEnemy_ = true;
  eatingEnemySubscription_ =
      enemy.onRemoveFromScene.Add([this](Enemy& e) { OnRemoveEatingEnemyFromScene(e); }, this);
  if (UIController* hud = Hud()) {
    hud->ShowEatButton(true);
    if (!IsOnline()) {
      hud->ShowPickUpButton(true);
      hud->ShowDropDownButton(false);
    }
  }
  return true;
}

void VelPlayer::PrepareToEat(Mushroom& mushroom) {
  if (eatingMushroom) return;
  eatingMushroom = &mushroom;
  if (UIController* hud = Hud()) {
    hud->ShowEatButton(true);
    hud->ShowPickUpButton(false);
    hud->ShowDropDownButton(false);
  }
}

void VelPlayer::EatComplete(bool isComplete, Enemy* /*enemy*/, Mushroom* mushroom) {
  HideFoodButtons(false);
  if (isComplete) {
    if (auto* meal = eatingEnemy.Get()) {
      meal->CheckForEatQuestCompletion();
      meal->Remove(true);
    } else if (auto* m = eatingMushroom.Get()) {
      m->Eat();
    }
    if (UIController* hud = Hud()) hud->RefillHunger();
    if (SoundManager* sounds = Sounds()) sounds->PlayFoodEatenSound();
    onMealEaten.Invoke();
  }
  if (!mushroom || eatingMushroom == mushroom) eatingMushroom.Reset();
}

void VelPlayer::Eat(bool playSound) {
  if (state == Constants::kPlayerIdle && eatingEnemy && playSound) PlayEatSource();
}

void VelPlayer::StartEat() {
  if (isEating) return;
  isEating = true;
  if (state != Constants::kPlayerIdle) return;
  Trigger("Eat");
  PlayEatSource();
}

void VelPlayer::EndEat() {
  if (!isEating) return;
  isEating = false;
  if (state == Constants::kPlayerIdle) Trigger("Idle");
}

void VelPlayer::SetEatingEnemyBeEaten(bool canBeEaten) {
  if (!IsOnline()) return;
  auto* meal = eatingEnemy.Get();
  if (!meal) return;
  if (auto* handle = meal->GetComponent<EnemyEatTransform>()) handle->SetCanBeEaten(canBeEaten);
}

void VelPlayer::CheckForOwnershipForOnlineGame() {
  // Only a carcass with a network view has an owner to ask for it, and no creature carries one
  // yet: there is nobody to ask.
}

void VelPlayer::OnRemoveEatingEnemyFromScene(Enemy& enemy) {
  auto* meal = eatingEnemy.Get();
  if (!meal || !IsOwnedHere()) return;
  if (enemy.transform().position() != meal->transform().position()) return;
  HideFoodButtons(false);
  if (UIController* hud = Hud()) hud->EnemyEatReleased();
  if (auto* m = eatingEnemy.Get()) m->onRemoveFromScene.Remove(eatingEnemySubscription_);
  eatingEnemySubscription_ = {};
  SetEatingEnemyBeEaten(true);
  eatingEnemy.Reset();
  hasEatingEnemy_ = false;
}

void VelPlayer::PickedUpFood() {
  auto* meal = eatingEnemy.Get();
  if (!meal) {
    HideFoodButtons(true);
    return;
  }
  if (state == Constants::kPlayerDead || !IsOwnedHere()) return;
  isPickingUpFood = true;
  if (auto* handle = meal->GetComponent<EnemyEatTransform>()) {
    if (auto* mouth = foodPickupLocation.Get()) handle->SetPickUpPosition(*mouth);
  }
  SetEatingEnemyBeEaten(false);
  if (auto* food = meal->GetComponent<Food>()) food->Pick();
  PlayOn(foodPickDropSource, foodPickUpClip);
}

void VelPlayer::DroppedFood() {
  auto* meal = eatingEnemy.Get();
  if (!meal) {
    HideFoodButtons(true);
    return;
  }
  if (state == Constants::kPlayerDead) return;
  isPickingUpFood = false;
  engine::Transform& carcass = meal->transform();
  if (auto* drop = foodDropLocation.Get()) carcass.SetPosition(drop->position());
  carcass.SetParent(transform().root().parent());
  if (auto* food = meal->GetComponent<Food>()) food->Drop();
  SetEatingEnemyBeEaten(true);
  engine::RaycastHit hit;
  if (engine::Physics::Raycast(carcass.position() + engine::Vector3::up * kDropRayHeight,
                               engine::Vector3::down, hit, engine::Physics::kInfinity,
                               terrainLayer)) {
    carcass.SetPosition(hit.point + engine::Vector3::up * kDropLift);
  }
  ReleaseEatingEnemy();
  PlayOn(foodPickDropSource, foodDropClip);
}

// [SECTION] Family and howling

Constants::HelpState VelPlayer::CallFamilyMembers() {
  if (state == Constants::kPlayerDead) return Constants::kHelpNoEnemy;
  const engine::Vector3 centre = collider_ ? collider_->bounds().center : transform().position();
  const engine::Vector3 own = transform().position();
  Enemy* target = nullptr;
  float nearest = engine::Mathf::Infinity;
  for (engine::Collider* c : engine::Physics::OverlapSphere(centre, sphereRadius, enemyLayer)) {
    auto* enemy = c->gameObject().GetComponent<Enemy>();
    if (!enemy || enemy->IsDead() || !enemy->IsVisible()) continue;
    const float d = engine::Vector3::Distance(own, enemy->transform().position());
    if (d < nearest) {
      nearest = d;
      target = enemy;
    }
  }
  if (!target) return Constants::kHelpNoEnemy;

  static constexpr std::array<engine::Vector3, 4> kDirections = {
      engine::Vector3::left, engine::Vector3::forward, engine::Vector3::right,
      engine::Vector3::back};
  bool anyHelping = false;
  for (size_t i = 0; i < familyMembers.size(); ++i) {
    auto* member = familyMembers[i].Get();
    if (!member) continue;
    const engine::Vector3 direction = i < kDirections.size() ? kDirections[i] : engine::Vector3{};
    member->Help(kFamilyHelpValue, direction, target->transform());
    anyHelping = anyHelping || member->IsHelping();
  }
  // Help is only on its way when somebody answered; refusals of any number mean no soldiers.
  return anyHelping ? Constants::kHelpOn : Constants::kHelpNoFamily;
}

void VelPlayer::Howl(bool isCallingFamily) {
  if (state == Constants::kPlayerDead) return;
  isHowling = true;
  Trigger("Howl");
  if (!isCallingFamily) return;
  auto* relay = playerModel();
  if (!relay || howlCompleteSubscription_) return;
  howlCompleteSubscription_ = relay->onHowlComplete.Add([this] { StopHowl(); }, this);
}

void VelPlayer::StopHowl() {
  if (!isHowling) return;
  if (auto* relay = playerModel()) relay->onHowlComplete.Remove(howlCompleteSubscription_);
  howlCompleteSubscription_ = {};
  isHowling = false;
  Trigger("Idle");
}

void VelPlayer::StopHowling(bool goToIdle) {
  isHowling = false;
  if (goToIdle) Trigger("Idle");
}

void VelPlayer::MakeFamilyMembersHowl() {
  for (const auto& member : familyMembers) {
    if (auto* m = member.Get()) m->Howl();
  }
}

void VelPlayer::StopFamilyMembersHowl() {
  for (const auto& member : familyMembers) {
    if (auto* m = member.Get()) m->StopHowling();
  }
}

void VelPlayer::SendBackFamilyMembers() {
  for (const auto& member : familyMembers) {
    if (auto* m = member.Get()) m->BecomeIdle(false, false);
  }
}

void VelPlayer::CheckForEnablingCallButton() {
  if (familyMembers.empty()) return;
  if (UIController* hud = Hud()) hud->EnableCallButton();
}

void VelPlayer::CheckForNearbyEnemies() {
  const engine::Vector3 own = transform().position();
  for (Enemy* enemy : engine::Runtime::Get().scene().FindObjectsOfType<Enemy>()) {
    if (!enemy->IsProvoked()) continue;
    if (engine::Vector3::Distance(own, enemy->transform().position()) < sphereRadius) return;
  }
  if (UIController* hud = Hud()) hud->DisableCallButton();
}

void VelPlayer::JumpAndPlay() {
  if (state != Constants::kPlayerDead) Trigger("JumpAndPlay");
}

void VelPlayer::StopJumpAndPlay() {
  if (state != Constants::kPlayerDead) Trigger("Idle");
}

// [SECTION] Appearance

void VelPlayer::UpdateMaterial(int32_t index) {
  if (index < 0 || static_cast<size_t>(index) >= coatMaterials.size()) {
    engine::Log::Error("VelPlayer", "no coat " + std::to_string(index) + " in the catalogue");
    return;
  }
  for (const auto& r : myRenderer) {
    if (auto* renderer = r.Get())
      renderer->SetSharedMaterial(coatMaterials[static_cast<size_t>(index)]);
  }
}

void VelPlayer::UpdateTatoo(int32_t index) {
  if (index < 0 || static_cast<size_t>(index) >= tatooTextures.size()) {
    engine::Log::Error("VelPlayer", "no tattoo " + std::to_string(index) + " in the catalogue");
    return;
  }
  for (const auto& r : myRenderer) {
    auto* renderer = r.Get();
    if (!renderer || tatooMatIndex < 0) continue;
    const auto& slots = renderer->materials();  // this renderer's own copies
    if (static_cast<size_t>(tatooMatIndex) >= slots.size()) continue;
    slots[static_cast<size_t>(tatooMatIndex)]->mainTexture =
        tatooTextures[static_cast<size_t>(index)];
  }
}

void VelPlayer::TurnOffInvincibility() {
  isInvincible = false;
  if (myRenderer.empty()) return;
  engine::Renderer* coat = myRenderer.front().Get();
  if (!coat || !normalMat) return;
  std::vector<std::shared_ptr<engine::Material>> slots = coat->sharedMaterials();
  if (slots.empty()) slots.resize(1);
  slots[0] = normalMat;
  coat->SetSharedMaterials(std::move(slots));
}

}  // namespace game
