/*
 * A collider tagged as the player entering this volume hands its transform to the creatures and
 * starts looping music; leaving stops both. The audio source is built on the first entry that has
 * a clip and kept in musicSource_, so later entries only play it again.
 */
#include "game/creatures/special_effect_trigger.h"

#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/physics/collider.h"
#include "game/core/controller.h"
#include "game/core/scene_contract.h"
#include "game/creatures/special_effect_enemy.h"

namespace game {

void SpecialEffectTrigger::OnTriggerEnter(engine::Collider& other) {
  if (other.gameObject().tag != tags::kPlayer) return;
  auto* first = specialEnemy.Get();
  // Without the first enemy the whole trigger does nothing, even when moreSpecialEnemies and a
  // clip are set.
  if (!first) return;
  engine::Transform& player = other.gameObject().transform();
  first->Init(player);
  for (const engine::Ref<SpecialEffectEnemy>& ref : moreSpecialEnemies) {
    if (auto* more = ref.Get()) more->Init(player);
  }
  if (!clipToPlay) return;
  if (!musicSource_) {
    engine::GameObject* host = gameObject().scene().FindWithTag(tags::kMainCamera);
    if (!host) host = &gameObject();
    auto& source = host->AddComponent<engine::AudioSource>();
    source.playOnAwake = false;
    source.clip = clipToPlay;
    source.loop = true;
    source.spatialBlend = 1.f;
    // The volume is read once, when the source is made; later entries reuse the source as it is.
    source.volume = Controller::GetMusicValue();
    musicSource_ = &source;
  }
  musicSource_->Play();
}

void SpecialEffectTrigger::OnTriggerExit(engine::Collider& other) {
  if (other.gameObject().tag != tags::kPlayer) return;
  auto* first = specialEnemy.Get();
  if (!first) return;
  first->Stop();
  for (const engine::Ref<SpecialEffectEnemy>& ref : moreSpecialEnemies) {
    if (auto* more = ref.Get()) more->Stop();
  }
  if (auto* music = musicSource_.Get()) music->Stop();
}

}  // namespace game
