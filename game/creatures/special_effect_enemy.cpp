/*
 * Runs a creature's ranged attack as a timed cycle. Init takes the target and starts the repeating
 * PerformSpecialEffect, which plays the attack animation and leads to ReleaseEffect and then
 * GoToIdle. With a PlayerModel the release waits for its throw event; without one, timers based on
 * animDuration set both moments. The target reference marks the attack as running: Update turns
 * toward it, and Stop clears it along with the timers.
 */
#include "game/creatures/special_effect_enemy.h"

#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/math/quaternion.h"
#include "engine/time/time.h"
#include "game/core/controller.h"
#include "game/creatures/enemy.h"
#include "game/creatures/hurled_effect.h"
#include "game/player/player_model.h"
#include "game/player/vel_player.h"

namespace game {

void SpecialEffectEnemy::Start() {
  if (!specialEffectClip || specialEffectSource_) return;
  auto& source = gameObject().AddComponent<engine::AudioSource>();
  source.playOnAwake = false;
  source.clip = specialEffectClip;
  source.loop = false;
  source.spatialBlend = 1.f;  // linear roll-off with distance
  source.volume = Controller::GetSFXValue();
  specialEffectSource_ = &source;
}

void SpecialEffectEnemy::Init(engine::Transform& target) {
  if (!gameObject().activeInHierarchy()) return;
  // Subscribed once; Stop drops the model, so the next Init subscribes afresh.
  if (auto* model = GetComponentInChildren<PlayerModel>(); model && !playerModel_) {
    playerModel_ = model;
    throwSubscription_ = model->onThrow.Add([this] { OnThrow(); }, this);
  }
  auto* enemy = GetComponent<Enemy>();
  if (!enemy || !enemy->IsIdle()) return;
  if (!myTransform_) myTransform_ = &transform();
  targetTransform_ = &target;
  // Without this a second Init would leave two cycles running. The first hurl comes one full
  // interval after the call.
  CancelInvoke("PerformSpecialEffect");
  InvokeRepeating("PerformSpecialEffect", specialEffectRepeatInterval, specialEffectRepeatInterval,
                  [this] { PerformSpecialEffect(); });
}

void SpecialEffectEnemy::Update() {
  auto* aim = targetTransform_.Get();
  if (!aim) return;
  engine::Transform& t = transform();
  const engine::Vector3 to = aim->position() - t.position();
  // A target straight above, straight below or at the same point gives no heading to turn to.
  if (to.x == 0.f && to.z == 0.f) return;
  const engine::Vector3 angles = t.eulerAngles();
  // Only the yaw comes from the target; the creature's own pitch and roll are kept.
  const float yaw = engine::Quaternion::LookRotation(to).eulerAngles().y;
  const engine::Quaternion desired = engine::Quaternion::Euler(angles.x, yaw, angles.z);
  // At 0.02 seconds a frame the share is 0.02 * 25 = 0.5, half the remaining turn.
  t.SetRotation(
      engine::Quaternion::Slerp(t.rotation(), desired, engine::Time::deltaTime() * kTurnRate));
}

void SpecialEffectEnemy::PerformSpecialEffect() {
  if (auto* enemy = GetComponent<Enemy>()) enemy->PlayAttackAnim();
  if (playerModel_) return;  // the model's throw event releases it
  // By default the release comes at 0.5 seconds and the idle pose at 0.75, both within the 2
  // second interval.
  Invoke("ReleaseEffect", animDuration * releaseEffectMultiplier, [this] { ReleaseEffect(); });
  Invoke("GoToIdle", animDuration * goToIdleMultiplier, [this] { GoToIdle(); });
}

void SpecialEffectEnemy::OnThrow() {
  ReleaseEffect();
  Invoke("GoToIdle", animDuration * goToIdleMultiplier, [this] { GoToIdle(); });
}

void SpecialEffectEnemy::ReleaseEffect() {
  auto* aim = targetTransform_.Get();
  if (!aim) return;
  engine::Transform* origin = specialEffectOriginator.Get();
  const engine::Vector3 from = origin ? origin->position() : transform().position();
  // Aims at the player's effectHitTarget when there is one, otherwise at the target's own
  // position.
  engine::Transform* hitPoint = aim;
  if (auto* player = aim->gameObject().GetComponent<VelPlayer>()) {
    if (auto* point = player->effectHitTarget.Get()) hitPoint = &point->transform();
  }
  const engine::Vector3 to = hitPoint->position() - from;
  engine::GameObject* effect =
      engine::Instantiate(specialEffect, from, engine::Quaternion::LookRotation(to));
  if (effect) {
    effect->transform().SetLocalScale(engine::Vector3::one);
    if (auto* flight = effect->GetComponent<HurledEffect>()) flight->target = hitPoint;
  }
  if (auto* source = specialEffectSource_.Get()) source->Play();
}

void SpecialEffectEnemy::GoToIdle() {
  if (auto* enemy = GetComponent<Enemy>()) enemy->PlayIdleAnim();
}

void SpecialEffectEnemy::Stop() {
  if (auto* model = playerModel_.Get()) model->onThrow.Remove(throwSubscription_);
  playerModel_.Reset();
  throwSubscription_ = {};
  // Cancels a pending release and idle as well as the cycle, so no timer hurls anything after the
  // stop; the idle pose is then set directly.
  CancelInvoke();
  GoToIdle();
  targetTransform_.Reset();
}

}  // namespace game
