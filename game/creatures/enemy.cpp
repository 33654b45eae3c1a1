#include "game/creatures/enemy.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/transform.h"
#include "engine/kits/bar_widget.h"
#include "engine/kits/map_item.h"
#include "engine/math/bounds.h"
#include "engine/math/quaternion.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/layer_mask.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/renderer.h"
#include "engine/time/time.h"
#include "game/core/controller.h"
#include "game/core/game_controller.h"
#include "game/core/scene_contract.h"
#include "game/core/sound_manager.h"
#include "game/core/ui_controller.h"
#include "game/creatures/enemy_actions.h"
#include "game/creatures/enemy_attack_notification.h"
#include "game/creatures/enemy_generator.h"
#include "game/creatures/enemy_offline_controller.h"
#include "game/creatures/enemy_renderer.h"
#include "game/creatures/physical_idle_movement.h"
#include "game/family/food.h"
#include "game/player/ragdoll_switcher.h"
#include "game/player/smooth_follow.h"
#include "game/player/vel_player.h"

namespace game {
namespace {

using RC = engine::RigidbodyConstraints;

constexpr float kAttackerRemovalCheck = 2.f;  // seconds between distance checks
constexpr float kPreyRemovalCheck = 5.f;
constexpr float kRemovalDistance = 300.f;
constexpr float kVolumeEventsDelay = 0.2f;
constexpr float kDieEffectRendererDelay = 0.25f;
constexpr float kPlacementTurnRate = 10.f;  // per second, toward the ground's normal
constexpr float kSlopeTurnRate = 10.f;
constexpr float kSlopeRayHalfHeights = 5.f;  // ray length in collider half-heights
constexpr float kSmallSlopeRayHalfHeights = 10.f;
constexpr float kLineHeightShare = 0.5f;  // of the collider's half-height
constexpr float kTurnRate = 2.f;          // per second, toward targetDir
constexpr float kForcedTurnRate = 10.f;
constexpr float kForcedTurnDone = 0.1f;
constexpr float kBrakeRate = 10.f;
constexpr float kFleeClimb = 0.02f;  // vertical share of the flee vector that triggers a veer
constexpr float kFleeVeer = 0.4f;    // sideways per unit forward
constexpr float kModelHeightRate = 2.f;
constexpr float kObstacleTurnRate = 1000.f;  // degrees per second
constexpr float kLeapImpulse = 100.f;
constexpr float kMarkerSize = 10.f;
constexpr float kMarkerBorder = 0.01f;
constexpr int kBossBlinkCount = 16;

bool IsGround(const engine::GameObject& object, bool waterOnly) {
  if (object.CompareTag(tags::kWater)) return true;
  return !waterOnly && object.CompareTag(tags::kTerrain);
}

}  // namespace

engine::Vector3 SteerToward(engine::Vector3 forward, engine::Vector3 target, float t) {
  if (target.sqrMagnitude() < 1e-12f) return forward;
  if (forward.sqrMagnitude() < 1e-12f) return target.normalized();
  const engine::Vector3 from = forward.normalized();
  const engine::Vector3 to = target.normalized();
  if (engine::Vector3::Dot(from, to) < -0.9999f) {
    // Exactly behind: there is no one plane to turn in, so turn about the up axis like any
    // animal would, rather than tipping over.
    const float clamped = std::clamp(t, 0.f, 1.f);
    return engine::Quaternion::AngleAxis(180.f * clamped, engine::Vector3::up) * from;
  }
  return engine::Vector3::Slerp(from, to, t);
}

// [SECTION] Pool and placement

void Enemy::CacheParts() {
  if (!model) model = &gameObject();
  if (!myAnimator) {
    if (auto* m = model.Get()) {
      myAnimator = m->GetComponent<engine::Animator>();
      if (!myAnimator) myAnimator = m->GetComponentInChildren<engine::Animator>(true);
    }
  }
  myTransform = &transform();
  if (!myRigidbody) myRigidbody = GetComponent<engine::Rigidbody>();
}

engine::Collider* Enemy::OwnCollider() const { return GetComponent<engine::Collider>(); }

void Enemy::Reset() {
  CacheParts();
  CancelInvoke();
  if (Controller::gameModeType == GameModeType::kOffline && !playerTransform) {
    if (auto* session = GameController::SharedController()) {
      if (auto* p = session->player.Get()) playerTransform = &p->transform();
    }
  }
  SetLayer(originalEnemyLayerName);
  isBeginAttackSoundPlayed = false;
  state_ = Constants::kEnemyFree;
  PlayIdleAnimation();
  shouldStop = false;
  health = maxHealth;
  if (auto* collider = OwnCollider()) collider->SetIsTrigger(false);
  SetupSounds();
  SetupRendererWatch();
  if (auto* body = myRigidbody.Get()) body->SetConstraints(RC::kFreezeRotation);
  if (auto* end = lineCastEnd.Get()) {
    engine::Vector3 p = end->position();
    p.y = LineCastStart().y;
    end->SetPosition(p);
  }
  if (auto* renderer = GetComponentInChildren<engine::Renderer>(true)) {
    if (!renderer->enabled()) renderer->SetEnabled(true);
  }
  if (!isColliderTriggerEnemy && isEaten) gameObject().SetActive(false);
}

void Enemy::Init() {
  gameObject().tag = tags::kUntagged;
  if (auto* collider = OwnCollider()) collider->SetIsTrigger(false);
  CreateMiniMapItem();
  CacheParts();

  damageValue = Constants::canAttack
                    ? damageValue - static_cast<int32_t>(std::trunc(
                                        static_cast<float>(damageValue) * Constants::damageMult))
                    : 0;
  maxHealth -=
      static_cast<int32_t>(std::trunc(static_cast<float>(maxHealth) * Constants::healthMult));
  // A bar cannot show a range of zero, and a creature with no health to lose cannot be fought.
  maxHealth = std::max(1, maxHealth);
  health = maxHealth;

  if (auto* ragdoll = ragdollSwitcher.Get()) ragdoll->EnableRagdoll(false);
  SetupSounds();
  SetupRendererWatch();
  isBeginAttackSoundPlayed = false;
  isSafe_ = true;
  state_ = Constants::kEnemyIdle;

  ShowBar(true);
  if (auto* bar = energyBar.Get()) {
    bar->SetRange(0.f, static_cast<float>(maxHealth));
    bar->SetValue(static_cast<float>(health));
  }
  SetBarColor(engine::Color::green);

  SetLayer(originalEnemyLayerName);
  if (auto* body = myRigidbody.Get()) body->SetDrag(0.f);
  const float sfx = Controller::GetSFXValue();
  if (auto* s = attackSource.Get()) s->volume = sfx;
  if (auto* s = deathSource.Get()) s->volume = sfx;
  if (canDrown) {
    if (auto* collider = OwnCollider()) collider->SetIsTrigger(false);
  }

  bool placed = false;
  if (!isAmbushEnemy) {
    transform().SetEulerAngles(engine::Vector3::zero);
    int mask = engine::Physics::kDefaultRaycastLayers;
    if (auto* session = GameController::SharedController()) {
      if (auto* generator = session->enemyGenerator.Get()) {
        mask = generator->enemyPlacementLayer.value;
      }
    }
    for (const engine::RaycastHit& hit : engine::Physics::RaycastAll(
             transform().position(), engine::Vector3::down, engine::Physics::kInfinity, mask)) {
      if (!hit.collider || hit.collider->gameObject().GetComponentInParent<Enemy>() == this) {
        continue;  // the creature's own body
      }
      if (IsGround(hit.collider->gameObject(), onWaterOnly)) {
        transform().SetPosition(hit.point);
        const engine::Quaternion current = transform().rotation();
        const engine::Quaternion upright =
            engine::Quaternion::FromToRotation(transform().up(), hit.normal) * current;
        transform().SetRotation(engine::Quaternion::Lerp(
            current, upright, engine::Time::deltaTime() * kPlacementTurnRate));
        placed = true;
      }
      break;  // only the nearest surface below counts
    }
    if (!placed) {
      engine::Ref<Enemy> self = this;
      Die(false);
      if (self) Remove(true);
      if (!self) return;
    }
  }

  SetGroundedModelPos(false);
  if (Controller::gameModeType == GameModeType::kOffline) {
    const float every = canAttack ? kAttackerRemovalCheck : kPreyRemovalCheck;
    InvokeRepeating("CheckForRemoval", every, every, [this] { CheckForRemoval(); });
  }
  Invoke("RegisterForVolumeEvents", kVolumeEventsDelay, [this] { RegisterForVolumeEvents(); });
  EnableComponents(false, false);
  if (placed || isColliderTriggerEnemy) SetupIdleMovement();

  if (!GetComponent<EnemyActions>()) gameObject().AddComponent<EnemyActions>();
  if (Controller::gameModeType == GameModeType::kOffline &&
      !GetComponent<EnemyOfflineController>()) {
    gameObject().AddComponent<EnemyOfflineController>();
  }
}

void Enemy::Start() {
  if (!isColliderTriggerEnemy) return;
  engine::Ref<Enemy> self = this;
  Reset();
  Init();
  if (!self) return;
  if (auto* session = GameController::SharedController()) {
    if (auto* generator = session->enemyGenerator.Get()) generator->AddEnemy(*this);
  }
  if (isDeadAtStart) Die(true);
}

void Enemy::OnDisable() {
  if (isColliderTriggerEnemy) HideMiniMapItem();
}

void Enemy::OnDestroy() {
  CancelInvoke();
  StopBeingLookedAt();
  // Whoever still holds this creature as a meal lets go of it.
  if (state_ != Constants::kEnemyEaten) onRemoveFromScene.Invoke(*this);
}

void Enemy::SetLayer(const std::string& layerName) {
  const int layer = engine::LayerMask::NameToLayer(layerName);
  if (layer < 0) {
    engine::Log::Error("Enemy", "no physics layer named \"" + layerName + "\"");
    return;
  }
  gameObject().layer = layer;
}

// [SECTION] Provocation, damage and death

void Enemy::Provoked(VelPlayer& player, bool isForced) {
  if (IsDead()) return;
  onProvoked.Invoke(player, isForced);
}

bool Enemy::CanProvoke() const {
  return state_ == Constants::kEnemyIdle &&
         (!isColliderTriggerEnemy || canColliderTriggerEnemyBeAttacked);
}

engine::Event<Enemy&>& Enemy::AnyDeath() {
  static engine::Event<Enemy&> deaths;
  static const bool registered = [] {
    engine::ProcessState::Register([] { deaths.RemoveAll(); });
    return true;
  }();
  (void)registered;
  return deaths;
}

bool Enemy::Remove(bool isEatenNow) {
  const bool dead = state_ == Constants::kEnemyDead;
  onRemove.Invoke(isEatenNow);
  return dead;
}

bool Enemy::IsProvoked() const {
  return state_ == Constants::kEnemyRunning || state_ == Constants::kEnemyAttacking ||
         state_ == Constants::kEnemyChangingDirection;
}

bool Enemy::IsDead() const {
  return state_ == Constants::kEnemyDead || state_ == Constants::kEnemyEaten;
}

bool Enemy::IsVisible() const {
  auto* renderer = enemyRenderer.Get();
  return renderer && renderer->isVisible();
}

VelPlayer* Enemy::Player() const {
  auto* t = playerTransform.Get();
  return t ? t->gameObject().GetComponent<VelPlayer>() : nullptr;
}

void Enemy::Die(bool shouldPlaySound) {
  if (IsDead()) return;
  engine::Ref<Enemy> self = this;
  CacheParts();
  ShowBar(false);
  state_ = Constants::kEnemyDead;
  // Nothing may take the carcass apart again from a timer: a distance check now would kill it
  // a second time and strip its eat tag.
  CancelInvoke("CheckForRemoval");
  CancelInvoke("DecreasePlayerHealth");
  const bool sinks = canDrown && isOnWater;
  if (auto* body = myRigidbody.Get()) {
    if (!body->isKinematic()) body->SetVelocity({0.f, body->velocity().y, 0.f});
    body->SetConstraints(sinks ? RC::kFreezeRotation | RC::kFreezePositionX | RC::kFreezePositionZ
                               : RC::kFreezeAll);
  }
  SetLayer(deadEnemyLayerName);
  gameObject().tag = tags::kUntagged;

  if (shouldPlaySound) {
    if (!isDeadAtStart) {
      if (auto* s = deathSource.Get()) s->Play();
    }
    if (!GetComponent<Food>()) gameObject().AddComponent<Food>();
    if (!isDeadAtStart) {
      if (auto* session = GameController::SharedController()) session->RefillEnergy();
    }
    if (!self) return;
    if (auto* collider = OwnCollider()) collider->SetIsTrigger(true);
    gameObject().tag = tags::kEatEnemy;
    if (onWaterOnly) {
      VelPlayer* p = nullptr;
      if (auto* session = GameController::SharedController()) p = session->player.Get();
      if (p && p->PrepareEatEnemy(*this)) {
        if (auto* body = myRigidbody.Get()) body->SetConstraints(RC::kFreezeAll);
        if (auto* a = myAnimator.Get()) a->SetEnabled(false);
        if (auto* session = GameController::SharedController()) {
          if (auto* ui = session->uiController.Get()) ui->PickUpPressed();
        }
      } else if (auto* body = myRigidbody.Get()) {
        if (!body->isKinematic()) {
          body->AddForce(engine::Vector3::up * kLeapImpulse, engine::ForceMode::kImpulse);
        }
      }
      if (!self) return;
    }
    onDeath.Invoke(*this);
    if (!self) return;
    AnyDeath().Invoke(*this);
    if (!self) return;
  }

  if (HasParameter(anim::kDead)) {
    Trigger(anim::kDead);
    SetGroundedModelPos(true);
    if (enableRagdoll && ragdollSwitcher) {
      const float delay = GetAttackAnimLength() * ragdollEnableDelayMultiplier;
      Invoke("EnableRagdoll", std::max(0.f, delay), [this] { EnableRagdoll(); });
    }
  } else if (auto* effect = dieEffect.Get()) {
    if (auto* collider = OwnCollider()) collider->SetIsTrigger(true);
    if (effect->activeSelf()) effect->SetActive(false);
    effect->SetActive(true);
    StartRoutine("HideRendererSoon", HideRendererSoon());
  }

  if (auto* session = GameController::SharedController()) {
    if (auto* sounds = session->soundManager.Get())
      sounds->AdjustVolume.Remove(volumeSubscription_);
  }
  volumeSubscription_ = {};
  if (sinks) {
    if (auto* collider = OwnCollider()) collider->SetIsTrigger(true);
  }
  StopBeingLookedAt();
  HideMiniMapItem();
  if (Controller::gameModeType == GameModeType::kOffline) {
    if (auto* session = GameController::SharedController()) {
      if (auto* p = session->player.Get()) p->CheckForNearbyEnemies();
    }
  }
}

engine::Routine Enemy::HideRendererSoon() {
  co_await engine::WaitSeconds(kDieEffectRendererDelay);
  if (auto* renderer = GetComponentInChildren<engine::Renderer>(true)) renderer->SetEnabled(false);
}

void Enemy::EnableRagdoll() {
  auto* ragdoll = ragdollSwitcher.Get();
  if (!ragdoll || !enableRagdoll) return;
  if (auto* a = myAnimator.Get()) a->SetEnabled(false);
  if (auto* body = myRigidbody.Get()) engine::Destroy(*body);
  myRigidbody.Reset();
  if (auto* collider = OwnCollider()) collider->SetEnabled(false);
  ragdoll->EnableRagdoll(true);
}

void Enemy::CheckForRemoval() {
  auto* target = playerTransform.Get();
  if (!target || isColliderTriggerEnemy) return;
  if (engine::Vector3::Distance(transform().position(), target->position()) > kRemovalDistance) {
    Die(false);
  }
}

void Enemy::RunAway() {
  if (state_ == Constants::kEnemyDead || state_ == Constants::kEnemyEaten ||
      state_ == Constants::kEnemyRunAway) {
    return;
  }
  state_ = Constants::kEnemyRunAway;
  CancelInvoke("DecreasePlayerHealth");
  RelaxBody();
  if (auto* target = playerTransform.Get()) {
    targetDir = (transform().position() - target->position()).normalized();
  }
  Trigger(isOnWater && HasParameter(anim::kSwim) ? anim::kSwim : anim::kRun);
  SetFlyingModelPos(false);
}

void Enemy::Stop() {
  if (shouldStop) return;
  shouldStop = true;
  FreezeAll();
}

void Enemy::FreezeAll() {
  if (auto* body = myRigidbody.Get()) body->SetConstraints(RC::kFreezeAll);
}

void Enemy::RelaxBody() {
  auto* body = myRigidbody.Get();
  if (body && body->constraints() == RC::kFreezeAll) body->SetConstraints(RC::kFreezeRotation);
}

void Enemy::EnableComponents(bool enable, bool isExternal) {
  if (state_ != Constants::kEnemyFree && state_ != Constants::kEnemyIdle &&
      state_ != Constants::kEnemeyChangingForcedDirection) {
    return;
  }
  if (!isColliderTriggerEnemy && !canColliderTriggerEnemyBeAttacked) {
    if (auto* collider = OwnCollider()) collider->SetEnabled(enable);
  }
  if (auto* body = myRigidbody.Get()) {
    body->SetIsKinematic(!enable);
    if (!enable) body->SetConstraints(RC::kFreezeAll);
  }
  ShowBar(enable);
  if (state_ == Constants::kEnemyIdle && isExternal) {
    if (enable) {
      ContinueIdleMovement();
    } else {
      StopIdleMovement(true);
    }
  }
}

void Enemy::StopBeingLookedAt() {
  if (auto* p = Player()) p->StopLookAt(*this);
}

void Enemy::ScheduleDecreasePlayerHealth(float interval) {
  const float every = std::max(kMinHitInterval, interval);
  InvokeRepeating("DecreasePlayerHealth", every, every, [this] { DecreasePlayerHealth(); });
}

void Enemy::DecreasePlayerHealth() {
  VelPlayer* p = Player();
  if (!p || state_ == Constants::kEnemyDead) return;
  if (state_ == Constants::kEnemyAttacking && p->CanTakeDamage()) {
    p->ApplyDamage(damageValue / 2, false);
    p->MakeLookAt(*this);
  } else if (!p->CanTakeDamage()) {
    onBecomeSafe.Invoke();
  } else if (!shouldStop) {
    Provoked(*p, true);
  }
}

void Enemy::ShowBossNotification() {
  if (auto* parent = transform().parent()) {
    if (auto* alert = parent->gameObject().GetComponent<EnemyAttackNotification>()) {
      alert->ShowNotification();
    }
  }
}

// [SECTION] Bar, marker and sounds

void Enemy::ShowBar(bool show) {
  auto* bar = energyBar.Get();
  if (!bar) return;
  if (&bar->gameObject() == &gameObject()) {
    bar->SetEnabled(show);
  } else {
    bar->gameObject().SetActive(show);
  }
}

void Enemy::SetBarColor(engine::Color color) {
  auto* bar = energyBar.Get();
  if (bar && !(bar->color == color)) bar->color = color;
}

void Enemy::CreateMiniMapItem() {
  if (mapItem) return;
  auto& item = gameObject().AddComponent<engine::MapItem>();
  item.graphicTemplate = graphicTemplate;
  item.icon = icon;
  item.size = kMarkerSize;
  item.interactable = false;
  item.showOffScreen = false;
  item.offScreenBorder = kMarkerBorder;
  item.offScreenSize = kMarkerSize;
  item.effect = engine::MapItemEffect::kNone;
  mapItem = &item;
}

void Enemy::HideMiniMapItem() {
  if (auto* item = mapItem.Get()) item->DestroyItem(false);
  mapItem.Reset();
}

engine::AudioSource& Enemy::GetAudioSource(Clip clip, float volume, bool loop) {
  auto& source = gameObject().AddComponent<engine::AudioSource>();
  source.clip = std::move(clip);
  source.playOnAwake = false;
  source.loop = loop;
  source.spatialBlend = 1.f;  // linear roll-off with distance
  source.volume = volume;
  return source;
}

void Enemy::SetupSounds() {
  const float sfx = Controller::GetSFXValue();
  if (attackClip && !attackSource) attackSource = &GetAudioSource(attackClip, sfx, false);
  if (deathClip && !deathSource) deathSource = &GetAudioSource(deathClip, sfx, false);
}

void Enemy::CheckAndPlayAttackSound() {
  if (!attackBeginClip || isBeginAttackSoundPlayed) return;
  isBeginAttackSoundPlayed = true;
  auto& roar = GetAudioSource(attackBeginClip, Controller::GetSFXValue(), false);
  roar.Play();
  engine::Destroy(roar, attackBeginClip->length());
}

void Enemy::RegisterForVolumeEvents() {
  auto* session = GameController::SharedController();
  auto* sounds = session ? session->soundManager.Get() : nullptr;
  if (!sounds || volumeSubscription_ || IsDead()) return;
  volumeSubscription_ =
      sounds->AdjustVolume.Add([this](float volume) { HandleAdjustVolume(volume); }, this);
}

void Enemy::HandleAdjustVolume(float volume) {
  if (auto* s = deathSource.Get()) s->volume = volume;
  if (auto* s = attackSource.Get()) s->volume = volume;
}

void Enemy::SetupRendererWatch() {
  if (Controller::gameModeType != GameModeType::kOffline || enemyRenderer) return;
  auto* renderer = GetComponentInChildren<engine::Renderer>(true);
  if (!renderer) return;
  enemyRenderer = renderer;
  auto* watch = renderer->gameObject().GetComponent<EnemyRenderer>();
  if (!watch) watch = &renderer->gameObject().AddComponent<EnemyRenderer>();
  watch->parentEnemy = this;
}

// [SECTION] Animation and model height

void Enemy::Trigger(std::string_view name) {
  auto* a = myAnimator.Get();
  if (a && a->HasParameter(name)) a->SetTrigger(name);
}

bool Enemy::HasParameter(std::string_view name) const {
  auto* a = myAnimator.Get();
  return a && a->HasParameter(name);
}

float Enemy::PlayAttackAnim() {
  Trigger(anim::kAttack);
  return GetAttackAnimLength();
}

float Enemy::GetAttackAnimLength() const {
  auto* a = myAnimator.Get();
  return a ? a->GetCurrentStateInfo().length : 0.f;
}

void Enemy::PlayIdleAnimation() {
  if (state_ != Constants::kEnemyFree && state_ != Constants::kEnemyIdle) return;
  Trigger(anim::kIdle);
  if (canFly) targetModelYPos = normalModelYPos;
}

void Enemy::SetFlyingModelPos(bool halfFlying) {
  if (!canFly || !model) return;
  targetModelYPos = halfFlying ? flyingModelYPos * 0.5f : flyingModelYPos;
}

void Enemy::SetGroundedModelPos(bool isDeath) {
  if (!canFly || !model) return;
  targetModelYPos = isDeath ? deathModelYPos : normalModelYPos;
}

void Enemy::MoveModelTowardTarget(float dt) {
  auto* m = model.Get();
  if (!canFly || !m || m == &gameObject()) return;
  engine::Transform& t = m->transform();
  const engine::Vector3 p = t.localPosition();
  t.SetLocalPosition(engine::Vector3::Lerp(p, {p.x, targetModelYPos, p.z}, kModelHeightRate * dt));
}

// [SECTION] Sensing and contacts

void Enemy::OnTriggerStay(engine::Collider& other) {
  engine::GameObject& object = other.gameObject();
  if ((state_ == Constants::kEnemyRunning || state_ == Constants::kEnemyAttacking) && canAttack &&
      object.CompareTag(tags::kAttackCheckCollider)) {
    auto* target = playerTransform.Get();
    auto* parent = other.transform().parent();
    if (target && parent && parent->position() == target->position()) onAttack.Invoke();
    return;
  }
  if (!object.CompareTag(tags::kEnemyGeneratorTrigger)) return;
  auto* follow = object.GetComponent<SmoothFollow>();
  auto* followed = follow ? follow->target.Get() : nullptr;
  auto* player = followed ? followed->gameObject().GetComponent<VelPlayer>() : nullptr;
  if (!player || player->State() == Constants::kPlayerDead || extra == Constants::kExtraMate) {
    return;
  }
  if (CanProvoke() && player->IsCameraRotationComplete()) {
    Provoked(*player, false);
    if (auto* session = GameController::SharedController()) {
      if (auto* sessionPlayer = session->player.Get()) sessionPlayer->CheckForEnablingCallButton();
    }
  }
  isSafe_ = false;
}

void Enemy::OnTriggerExit(engine::Collider& other) {
  engine::GameObject& object = other.gameObject();
  if (object.CompareTag(tags::kEnemyGeneratorTrigger)) {
    if (isColliderTriggerEnemy) {
      StopBeingLookedAt();
    } else {
      onBecomeSafe.Invoke();
    }
  } else if (object.CompareTag(tags::kAttackCheckCollider)) {
    auto* target = playerTransform.Get();
    auto* parent = other.transform().parent();
    if (!target || (parent && parent->position() == target->position())) onEndAttack.Invoke();
  }
}

void Enemy::OnCollisionEnter(const engine::Collision& collision) {
  engine::GameObject* other = collision.gameObject;
  if (!other) return;
  if (other->CompareTag(tags::kBoundaryCollider)) {
    engine::Ref<Enemy> self = this;
    Die(false);
    if (self) Remove(false);
    return;
  }
  const bool water = other->CompareTag(tags::kWater);
  if (water) {
    isOnWater = true;
    auto* a = myAnimator.Get();
    if (a && a->HasParameter(anim::kSwim) && state_ == Constants::kEnemyRunning &&
        !a->GetCurrentStateInfo().IsName(anim::kSwim)) {
      a->SetTrigger(anim::kSwim);
    }
  }
  if ((water || other->CompareTag(tags::kTerrain)) && canFly && state_ == Constants::kEnemyDead) {
    FreezeAll();  // a fallen flyer lies where it landed
  }
}

void Enemy::OnCollisionExit(const engine::Collision& collision) {
  engine::GameObject* other = collision.gameObject;
  if (!other || !other->CompareTag(tags::kWater)) return;
  if (onWaterOnly && state_ != Constants::kEnemeyChangingForcedDirection && !IsDead()) {
    targetForcedDir = -transform().forward();
    state_ = Constants::kEnemeyChangingForcedDirection;
  }
  isOnWater = false;
  auto* a = myAnimator.Get();
  if (a && a->HasParameter(anim::kSwim) && state_ == Constants::kEnemyRunning &&
      !a->GetCurrentStateInfo().IsName(anim::kRun)) {
    a->SetTrigger(anim::kRun);
  }
}

// [SECTION] Movement

void Enemy::CalculateInitialDirection(const engine::Transform& target) {
  targetDir = canAttack ? transform().forward() : target.forward();
}

bool Enemy::isPlayerOnLeft() const {
  auto* target = playerTransform.Get();
  if (!target) return false;
  return transform().InverseTransformPoint(target->position()).x < 0.f;
}

void Enemy::CalculateMoveDirection() {
  engine::Vector3 away;
  if (auto* target = playerTransform.Get()) {
    away = (transform().position() - target->position()).normalized();
  }
  if (away.y > kFleeClimb || away.y < -kFleeClimb) {
    const float side = isPlayerOnLeft() ? kFleeVeer : -kFleeVeer;
    targetDir = transform().TransformDirection({side, 0.f, 1.f});
  }
}

void Enemy::TurnAndMove(float dt) {
  engine::Transform& t = transform();
  const engine::Vector3 f = SteerToward(t.forward(), targetDir, kTurnRate * dt);
  t.SetForward(f);
  auto* body = myRigidbody.Get();
  if (!body || body->isKinematic()) return;
  const float s = static_cast<float>(speed);
  body->SetVelocity({f.x * s * dt, body->velocity().y, f.z * s * dt});
}

void Enemy::FixedUpdate() {
  const float dt = engine::Time::deltaTime();
  if (state_ == Constants::kEnemeyChangingForcedDirection) {
    engine::Transform& t = transform();
    t.SetForward(SteerToward(t.forward(), targetForcedDir, dt * kForcedTurnRate));
    if (engine::Vector3::Distance(t.forward(), targetForcedDir) < kForcedTurnDone) {
      state_ = Constants::kEnemyRunning;
      // The turn may have begun while dormant; a running creature needs its body and collider.
      if (auto* collider = OwnCollider()) collider->SetEnabled(true);
      if (auto* body = myRigidbody.Get()) {
        body->SetIsKinematic(false);
        RelaxBody();
      }
      ShowBar(true);
    }
    return;
  }
  if (!isControllable) return;
  if (state_ == Constants::kEnemyRunAway) {
    TurnAndMove(dt);
    return;
  }
  if (state_ != Constants::kEnemyRunning) return;
  if (canAttack) {
    if (auto* target = playerTransform.Get()) {
      targetDir = (target->position() - transform().position()).normalized();
    }
    targetDir.y = 0.f;
  } else {
    CalculateMoveDirection();
  }
  if (shouldStop) {
    if (auto* body = myRigidbody.Get(); body && !body->isKinematic()) {
      const engine::Vector3 v = body->velocity();
      body->SetVelocity(engine::Vector3::Lerp(v, {0.f, v.y, 0.f}, dt * kBrakeRate));
    }
    auto* a = myAnimator.Get();
    const std::string_view pose = canAttack ? anim::kAttack : anim::kIdle;
    if (a && !a->GetCurrentStateInfo().IsName(pose)) Trigger(pose);
    return;
  }
  TurnAndMove(dt);
}

void Enemy::Update() {
  const float dt = engine::Time::deltaTime();
  const bool moving = state_ == Constants::kEnemyRunning ||
                      state_ == Constants::kEnemyChangingDirection ||
                      state_ == Constants::kEnemyAttacking || state_ == Constants::kEnemyRunAway;
  if (moving && isControllable) {
    MoveModelTowardTarget(dt);
    if (state_ != Constants::kEnemyAttacking) {
      auto* session = GameController::SharedController();
      if (session && session->CanInteract()) AdjustRotation();
    }
  } else if (state_ == Constants::kEnemyDead) {
    MoveModelTowardTarget(dt);
  }
}

void Enemy::AdjustRotation() {
  auto* collider = OwnCollider();
  if (!collider) return;
  const engine::Bounds bounds = collider->bounds();
  const float length =
      bounds.extents.y * (isSmall ? kSmallSlopeRayHalfHeights : kSlopeRayHalfHeights);
  for (const engine::RaycastHit& hit : engine::Physics::RaycastAll(
           bounds.center, engine::Vector3::down, length, engine::Physics::kAllLayers)) {
    if (!hit.collider || hit.collider->gameObject().GetComponentInParent<Enemy>() == this) {
      continue;
    }
    engine::Transform& t = transform();
    if (IsGround(hit.collider->gameObject(), false)) {
      const engine::Quaternion current = t.rotation();
      const engine::Quaternion leaning =
          engine::Quaternion::FromToRotation(t.up(), hit.normal) * current;
      t.SetRotation(
          engine::Quaternion::Lerp(current, leaning, engine::Time::deltaTime() * kSlopeTurnRate));
    } else {
      t.SetLocalEulerAngles({0.f, t.localEulerAngles().y, 0.f});
    }
    return;
  }
}

engine::Vector3 Enemy::LineCastStart() const {
  auto* collider = OwnCollider();
  if (!collider) return transform().position();
  const engine::Bounds bounds = collider->bounds();
  const float half = bounds.extents.y;
  const float offset = isSmall
                           ? kLineHeightShare * half * static_cast<float>(smallColliderMultiplier)
                           : -kLineHeightShare * half;
  return {bounds.center.x, bounds.center.y + offset, bounds.center.z};
}

void Enemy::CheckInFront() {
  auto* end = lineCastEnd.Get();
  if (!end) return;
  engine::RaycastHit hit;
  if (!engine::Physics::Linecast(LineCastStart(), end->position(), hit,
                                 engine::Physics::kAllLayers)) {
    if (state_ == Constants::kEnemyChangingDirection) state_ = Constants::kEnemyRunning;
    return;
  }
  if (!hit.collider) return;
  engine::GameObject& object = hit.collider->gameObject();
  Enemy* owner = object.GetComponentInParent<Enemy>();
  if (owner == this) return;
  if (object.CompareTag(tags::kPlayer) || owner || object.CompareTag(tags::kTerrain)) {
    state_ = Constants::kEnemyChangingDirection;
    transform().Rotate(engine::Vector3::up, engine::Time::deltaTime() * kObstacleTurnRate,
                       engine::Space::kWorld);
  }
}

void Enemy::SetupIdleMovement() {
  auto* patrol = GetComponent<PhysicalIdleMovement>();
  if (!patrol) return;
  Trigger(anim::kRun);
  if (canFly && model && model.Get() != &gameObject()) {
    engine::Transform& m = model->transform();
    const engine::Vector3 p = m.localPosition();
    m.SetLocalPosition({p.x, flyingModelYPos, p.z});
  }
  patrol->InitMovement(speed);
}

void Enemy::StopIdleMovement(bool canResume) {
  auto* patrol = GetComponent<PhysicalIdleMovement>();
  if (!patrol) return;
  if (canFly && model && model.Get() != &gameObject()) {
    engine::Transform& m = model->transform();
    const engine::Vector3 p = m.localPosition();
    m.SetLocalPosition({p.x, normalModelYPos, p.z});
  }
  PlayIdleAnimation();
  patrol->StopMovement(canResume);
}

void Enemy::ContinueIdleMovement() {
  auto* patrol = GetComponent<PhysicalIdleMovement>();
  if (!patrol) return;
  if (canFly && model && model.Get() != &gameObject()) {
    engine::Transform& m = model->transform();
    const engine::Vector3 p = m.localPosition();
    m.SetLocalPosition({p.x, flyingModelYPos, p.z});
  }
  Trigger(anim::kRun);
  patrol->ResumeMovement();
}

}  // namespace game
