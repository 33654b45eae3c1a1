/*
 * Gives one-time encounters their behaviour: a wizard who reacts and later vanishes, a creature
 * that hands out a tip, a bonfire that lights and unlocks a spawn point; it also switches cave fog
 * from triggers. The three encounters set a flag at first contact and ignore further ones, then
 * finish later through a timer or on leaving view. The bonfire runs two independent timers, one
 * for its looping sound and one for the camera shot.
 */
#include "game/quests/quest_characters.h"

#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/templates.h"
#include "engine/kits/map_item.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/particle_system.h"
#include "game/core/controller.h"
#include "game/core/game_controller.h"
#include "game/core/mini_map_item_placer.h"
#include "game/core/scene_contract.h"
#include "game/core/session_access.h"
#include "game/core/sound_manager.h"
#include "game/quests/collection_shot.h"
#include "game/quests/quest_item.h"

namespace game {
namespace {

engine::MapItem& AddPlaceMarker(engine::GameObject& object, const engine::Template& graphic,
                                const std::string& icon) {
  return AddMapMarker(object, graphic, icon, 15.f);
}

void RemoveMarker(engine::Ref<engine::MapItem>& marker) {
  if (auto* item = marker.Get()) item->DestroyItem(false);
  // PresentTip and GotInvisible both come here; the cleared handle makes the second call do
  // nothing.
  marker.Reset();
}

}  // namespace

// [SECTION] Wizard

void Wizard::Start() {
  if (auto* animator = GetComponentInChildren<engine::Animator>()) myAnimator = animator;
}

void Wizard::OnCollisionEnter(const engine::Collision& collision) {
  engine::GameObject* other = collision.gameObject;
  if (other && other->CompareTag(tags::kPlayer)) Meet();
}

void Wizard::Meet() {
  if (hasMet) return;
  hasMet = true;
  if (Session()) {
    if (SoundManager* sounds = Sounds()) sounds->PlayWizardSound();
  }
  if (auto* animator = myAnimator.Get(); animator && animator->HasParameter("BlowPetals")) {
    animator->SetTrigger("BlowPetals");
  }
  if (auto* particles = GetComponentInChildren<engine::ParticleSystem>()) {
    // Only the particle component goes; the object that carries it stays.
    engine::Destroy(*particles);
  }
}

void Wizard::OnBecameInvisible() {
  if (hasMet) engine::Destroy(gameObject());
}

// [SECTION] Wise creature

int32_t WiseObject::NextTipIndex(int32_t count) {
  if (count <= 0) return -1;
  // With five tips a stored 7 gives 2 and a stored -1 gives 4: the C++ remainder keeps the sign of
  // the dividend, and adding count before the second remainder brings it back into range.
  const int32_t stored = Controller::GetWiseIndex(count);
  // A list that shrank since the index was stored would read past its end.
  return ((stored % count) + count) % count;
}

void WiseObject::Start() { mapItem = &AddPlaceMarker(gameObject(), graphicTemplate, icon); }

void WiseObject::PresentTip() {
  if (hasPresentedTip) return;
  hasPresentedTip = true;
  RemoveMarker(mapItem);
  const int32_t index = NextTipIndex(static_cast<int32_t>(messages.size()));
  if (index >= 0) {
    if (GameController* session = Session()) {
      session->ShowTipText(messages[static_cast<size_t>(index)], kTipSeconds);
    }
  }
  // Scheduled even when there was no message or no session, so the creature leaves either way.
  Invoke("GotInvisible", disappearTimeInSeconds, [this] { GotInvisible(); });
}

void WiseObject::GotInvisible() {
  if (!hasPresentedTip) return;
  RemoveMarker(mapItem);
  gameObject().SetActive(false);
}

// [SECTION] Bonfire

void Bonfire::Start() {
  if (auto* fire = fireObj.Get()) fire->SetActive(false);
  if (!miniMapIcon.empty()) {
    mapItem = &AddPlaceMarker(gameObject(), miniMapGraphicTemplate, miniMapIcon);
  }
}

void Bonfire::OnDestroy() {
  // The subscription exists only once the loop has started with a sound manager present.
  if (!volumeSubscription_) return;
  if (SoundManager* sounds = Sounds()) sounds->AdjustVolume.Remove(volumeSubscription_);
  volumeSubscription_ = {};
}

void Bonfire::TouchBoneFire() {
  if (isTouched) return;
  isTouched = true;
  if (GameController* session = Session()) session->ShowAchNotification("Territory Claimed!", 20);
  if (auto* fire = fireObj.Get()) fire->SetActive(true);
  // Stays 0 without a start clip, so the loop follows with no added delay; a clip of 2.5 seconds
  // holds it back by 2.5.
  float length = 0.f;
  if (bonFireStartClip) {
    auto& source = gameObject().AddComponent<engine::AudioSource>();
    source.clip = bonFireStartClip;
    source.volume = Controller::GetSFXValue();
    source.loop = false;
    source.maxDistance = kSoundReach;
    source.spatialBlend = 0.f;
    source.Play();
    length = bonFireStartClip->length();
    engine::Destroy(source, length);
  }
  Invoke("PlayLoopingSound", length, [this] { PlayLoopingSound(); });
  RemoveMarker(mapItem);
  usesCamera_ = BeginCollectionShot(transform(), {0.f, 4.f, 1.f});
  if (!usesCamera_) {
    // With no camera there is no shot to wait for, so the spawn point is unlocked immediately.
    CompleteQuest();
    return;
  }
  Invoke("CompleteQuest", kShotSeconds, [this] { CompleteQuest(); });
}

void Bonfire::CompleteQuest() {
  if (usesCamera_) EndCollectionShot();
  usesCamera_ = false;
  // The claim is stored only here, so a session that ends during the shot does not unlock the
  // spawn point.
  Controller::UnlockSpawnPoint(spawnPointNumber);
}

void Bonfire::PlayLoopingSound() {
  // The handle check keeps a second loop from being layered over one that is already there.
  if (!bonFireLoopClip || loopSource.Get()) return;
  auto& source = gameObject().AddComponent<engine::AudioSource>();
  source.clip = bonFireLoopClip;
  source.volume = Controller::GetSFXValue();
  source.loop = true;
  source.maxDistance = kSoundReach;
  source.spatialBlend = 1.f;
  source.Play();
  loopSource = &source;
  if (SoundManager* sounds = Sounds()) {
    volumeSubscription_ = sounds->AdjustVolume.Add(
        [this](float volume) {
          // Looked up by handle, since the source may be gone when the volume changes.
          if (auto* s = loopSource.Get()) s->volume = volume;
        },
        this);
  }
}

// [SECTION] Cave

void CaveArea::EnableFogEffect(bool enable) {
  for (const engine::Ref<engine::GameObject>& fog : innerFogEffects) {
    engine::GameObject* object = fog.Get();
    // Objects already in the wanted state are left alone, so repeated calls do no extra switching.
    if (object && object->activeSelf() != enable) object->SetActive(enable);
  }
}

}  // namespace game

namespace game {

void CaveFogSwitch::OnTriggerEnter(engine::Collider& other) {
  if (other.isTrigger()) return;
  const engine::GameObject* owner = &other.gameObject();
  if (auto* body = other.attachedRigidbody()) owner = &body->gameObject();
  if (!owner->CompareTag(tags::kPlayer)) return;
  // The switch sets a state rather than toggling it, so crossing the same one twice in a row
  // leaves the fog as the first crossing did.
  if (CaveArea* area = cave.Get()) area->EnableFogEffect(inside);
}

}  // namespace game
