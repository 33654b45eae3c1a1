/*
 * Brings a creature into play and takes it out again. Reset restores the state of a fresh
 * creature, then Init scales its strength, sets it on the ground and starts its timers and helper
 * components. Creatures flagged isColliderTriggerEnemy run both from Start and then join the
 * generator's list; for others Start does nothing. Init can end in the creature's own removal, so
 * code that follows it must check that the creature still exists.
 */
#include "game/creatures/enemy.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/kits/bar_widget.h"
#include "engine/kits/map_item.h"
#include "engine/math/quaternion.h"
#include "engine/physics/collider.h"
#include "engine/physics/layer_mask.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/renderer.h"
#include "engine/time/time.h"
#include "game/core/controller.h"
#include "game/core/game_controller.h"
#include "game/core/scene_contract.h"
#include "game/creatures/enemy_actions.h"
#include "game/creatures/enemy_generator.h"
#include "game/creatures/enemy_offline_controller.h"
#include "game/player/ragdoll_switcher.h"
#include "game/player/vel_player.h"

namespace game {
namespace {

using RC = engine::RigidbodyConstraints;

constexpr float kAttackerRemovalCheck = 2.f;  // seconds between distance checks
constexpr float kPreyRemovalCheck = 5.f;
constexpr float kVolumeEventsDelay = 0.2f;
constexpr float kPlacementTurnRate = 10.f;  // per second, toward the ground's normal

}  // namespace

// [SECTION] Pool and placement

void Enemy::CacheParts() {
  // References that are already set are kept; only gaps are filled, with this object standing in
  // for a missing model.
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
  // Stops timers left by an earlier Init, which would otherwise run beside the ones the next Init
  // starts.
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
  // Provisional: Init lowers maxHealth and fills health from it again.
  health = maxHealth;
  if (auto* collider = OwnCollider()) collider->SetIsTrigger(false);
  SetupSounds();
  SetupRendererWatch();
  if (auto* body = myRigidbody.Get()) body->SetConstraints(RC::kFreezeRotation);
  if (auto* end = lineCastEnd.Get()) {
    engine::Vector3 p = end->position();
    // Puts the end of the line cast at the height of its start, so the cast runs level.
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

  // The loss is truncated, not the result: with a damageMult of 0.5, a damage of 7 loses 3 and
  // becomes 4. When attacks are switched off the damage is 0 whatever was authored.
  damageValue = Constants::canAttack
                    ? damageValue - static_cast<int32_t>(std::trunc(
                                        static_cast<float>(damageValue) * Constants::damageMult))
                    : 0;
  // With a healthMult of 0.5, a health of 25 loses 12 and becomes 13, and a health of 1 loses 0
  // and stays 1.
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
  // AmbushController positions its attackers itself, so they skip the search for ground and cannot
  // be removed for failing it.
  if (!isAmbushEnemy) {
    // Clears any old tilt first, so the turn worked out below is measured from upright.
    transform().SetEulerAngles(engine::Vector3::zero);
    int mask = engine::Physics::kDefaultRaycastLayers;
    if (auto* session = GameController::SharedController()) {
      if (auto* generator = session->enemyGenerator.Get()) {
        mask = generator->enemyPlacementLayer.value;
      }
    }
    // All hits are needed because the ray starts at the creature and may meet its own collider
    // first. The loop counts on the hits coming nearest first.
    for (const engine::RaycastHit& hit : engine::Physics::RaycastAll(
             transform().position(), engine::Vector3::down, engine::Physics::kInfinity, mask)) {
      if (!hit.collider || hit.collider->gameObject().GetComponentInParent<Enemy>() == this) {
        continue;  // the creature's own body
      }
      // If the first foreign surface is not accepted, placed stays false, even when suitable
      // ground lies beneath it.
      if (IsGround(hit.collider->gameObject(), onWaterOnly)) {
        transform().SetPosition(hit.point);
        const engine::Quaternion current = transform().rotation();
        const engine::Quaternion upright =
            engine::Quaternion::FromToRotation(transform().up(), hit.normal) * current;
        // A single partial step toward the slope: a frame of 0.02 s gives a weight of 0.2, about a
        // fifth of the way.
        transform().SetRotation(engine::Quaternion::Lerp(
            current, upright, engine::Time::deltaTime() * kPlacementTurnRate));
        placed = true;
      }
      break;  // only the nearest surface below counts
    }
    if (!placed) {
      // Die and Remove may destroy this creature, so the reference is tested before each further
      // use of its members.
      engine::Ref<Enemy> self = this;
      Die(false);
      if (self) Remove(true);
      if (!self) return;
    }
  }

  SetGroundedModelPos(false);
  CheckForBossDisabling();
  if (Controller::gameModeType == GameModeType::kOffline) {
    const float every = canAttack ? kAttackerRemovalCheck : kPreyRemovalCheck;
    InvokeRepeating("CheckForRemoval", every, every, [this] { CheckForRemoval(); });
  }
  Invoke("RegisterForVolumeEvents", kVolumeEventsDelay, [this] { RegisterForVolumeEvents(); });
  EnableComponents(false, false);
  // Ambush attackers never set placed, but AmbushController flags them isColliderTriggerEnemy, so
  // they still get their idle movement.
  if (placed || isColliderTriggerEnemy) SetupIdleMovement();

  // The check keeps a creature that goes through Init again from collecting a second copy of the
  // component.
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
  // A creature that found no ground may be gone by now and must not be added to the generator's
  // list.
  if (!self) return;
  if (auto* session = GameController::SharedController()) {
    if (auto* generator = session->enemyGenerator.Get()) generator->AddEnemy(*this);
  }
  // Comes last, so a creature that starts as a carcass is fully set up and listed before it dies.
  if (isDeadAtStart) Die(true);
}

void Enemy::OnDisable() {
  if (isColliderTriggerEnemy) HideMiniMapItem();
}

// Listed in the scene, so the cat's look for nearby creatures needs no search of the scene.
void Enemy::Awake() { gameObject().scene().Enlist(*this); }

void Enemy::OnDestroy() {
  gameObject().scene().Delist(*this);
  // The scheduled calls capture this object, so none may be left to fire after it is gone.
  CancelInvoke();
  StopBeingLookedAt();
  // Whoever still holds this creature as a meal lets go of it.
  if (state_ != Constants::kEnemyEaten) onRemoveFromScene.Invoke(*this);
}

void Enemy::SetLayer(const std::string& layerName) {
  const int layer = engine::LayerMask::NameToLayer(layerName);
  // An unknown name leaves the object on its present layer, since a negative number is no valid
  // layer.
  if (layer < 0) {
    engine::Log::Error("Enemy", "no physics layer named \"" + layerName + "\"");
    return;
  }
  gameObject().layer = layer;
}

}  // namespace game
