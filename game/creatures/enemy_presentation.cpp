/*
 * Covers how a creature looks and sounds: energy bar, map marker, audio sources, animator triggers
 * and the height of a flyer's model. The height works in two halves: the pose methods only set
 * targetModelYPos, and MoveModelTowardTarget eases the model there over later calls. Sound sources
 * take the effects volume when made, and the volume subscription keeps the attack and death
 * sources in step afterwards.
 */
#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/kits/bar_widget.h"
#include "engine/kits/map_item.h"
#include "engine/render/renderer.h"
#include "game/core/controller.h"
#include "game/core/game_controller.h"
#include "game/core/mini_map_item_placer.h"
#include "game/core/scene_contract.h"
#include "game/core/sound_manager.h"
#include "game/creatures/enemy.h"
#include "game/creatures/enemy_renderer.h"

namespace game {
namespace {

constexpr float kModelHeightRate = 2.f;
constexpr float kMarkerSize = 10.f;

}  // namespace

// [SECTION] Bar, marker and sounds

void Enemy::ShowBar(bool show) {
  auto* bar = energyBar.Get();
  if (!bar) return;
  // A bar on the creature's own object is switched off as a component, because deactivating that
  // object would switch off the whole creature.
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
  mapItem = &AddMapMarker(gameObject(), graphicTemplate, icon, kMarkerSize);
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
  // Made only for a clip that is set and a source not yet there, so repeated calls don't pile up
  // components.
  if (attackClip && !attackSource) attackSource = &GetAudioSource(attackClip, sfx, false);
  if (deathClip && !deathSource) deathSource = &GetAudioSource(deathClip, sfx, false);
}

void Enemy::CheckAndPlayAttackSound() {
  if (!attackBeginClip || isBeginAttackSoundPlayed) return;
  isBeginAttackSoundPlayed = true;
  auto& roar = GetAudioSource(attackBeginClip, Controller::GetSFXValue(), false);
  roar.Play();
  // Destroys just the audio source, once the clip has had time to finish; the creature's object
  // stays.
  engine::Destroy(roar, attackBeginClip->length());
}

void Enemy::RegisterForVolumeEvents() {
  auto* session = GameController::SharedController();
  auto* sounds = session ? session->soundManager.Get() : nullptr;
  // A subscription already held ends the call, so a volume change is handled once.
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
  // Animators without the named parameter are passed over, so callers can ask for poses that a
  // creature may lack.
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
  // The length of whichever state the animator is in at this moment; 0 without an animator.
  return a ? a->GetCurrentStateInfo().length : 0.f;
}

void Enemy::PlayIdleAnimation() {
  if (state_ != Constants::kEnemyFree && state_ != Constants::kEnemyIdle) return;
  Trigger(anim::kIdle);
  if (canFly) targetModelYPos = normalModelYPos;
}

void Enemy::SetFlyingModelPos(bool halfFlying) {
  if (!canFly || !model) return;
  // With flyingModelYPos at 6, half flying aims at 3.
  targetModelYPos = halfFlying ? flyingModelYPos * 0.5f : flyingModelYPos;
}

void Enemy::SetGroundedModelPos(bool isDeath) {
  if (!canFly || !model) return;
  targetModelYPos = isDeath ? deathModelYPos : normalModelYPos;
}

void Enemy::MoveModelTowardTarget(float dt) {
  auto* m = model.Get();
  // When the model is the creature's own object, moving it would move the creature itself, so it
  // is left alone.
  if (!canFly || !m || m == &gameObject()) return;
  engine::Transform& t = m->transform();
  const engine::Vector3 p = t.localPosition();
  // Covers a share of the remaining gap: with dt 0.02 the share is 2 * 0.02 = 0.04, so a gap of 5
  // shrinks by 0.2 and later steps get smaller.
  t.SetLocalPosition(engine::Vector3::Lerp(p, {p.x, targetModelYPos, p.z}, kModelHeightRate * dt));
}

}  // namespace game
