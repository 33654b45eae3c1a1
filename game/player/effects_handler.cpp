#include "game/player/effects_handler.h"

#include <algorithm>

#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "game/core/controller.h"
#include "game/core/game_controller.h"
#include "game/core/sound_manager.h"
#include "game/player/propeller.h"
#include "game/player/vel_player.h"

namespace game {
namespace {

void SetVolumeOf(engine::GameObject& effect, float volume) {
  for (auto* source : effect.GetComponentsInChildren<engine::AudioSource>(true)) {
    source->volume = volume;
  }
}

}  // namespace

void EffectsHandler::Start() {
  HideThunderBoltEffect();
  HideHeartEffect();
  HideFloorEffect();
  ApplyVolume(Controller::GetSFXValue());
  GameController* session = GameController::SharedController();
  SoundManager* sounds = session ? session->soundManager.Get() : nullptr;
  if (!sounds) return;
  // Owned by this behaviour, so the subscription goes with it.
  sounds->AdjustVolume.Add([this](float volume) { ApplyVolume(volume); }, this);
}

void EffectsHandler::ApplyVolume(float volume) {
  volume_ = volume;
  for (const auto* effect : {&thunderboltEffect, &heartEffect, &floorEffect}) {
    if (auto* e = effect->Get()) SetVolumeOf(*e, volume);
  }
  std::erase_if(bolts_, [](const engine::Ref<engine::GameObject>& bolt) { return !bolt; });
  for (const auto& bolt : bolts_) SetVolumeOf(*bolt.Get(), volume);
}

void EffectsHandler::ShowThunderEffect(VelPlayer& player) {
  engine::Transform* face = player.faceTransform.Get();
  const engine::Vector3 at = face ? face->position() : player.transform().position();
  engine::GameObject* bolt =
      engine::Instantiate(electricityPropellerTemplate, at, engine::Quaternion::identity);
  if (!bolt) return;  // the missing template is logged by Instantiate
  auto* propeller = bolt->GetComponent<Propeller>();
  if (!propeller) {
    engine::Log::Error("EffectsHandler", "the lightning bolt template has no Propeller");
    return;
  }
  propeller->Init(player.transform());
  SetVolumeOf(*bolt, volume_);
  std::erase_if(bolts_, [](const engine::Ref<engine::GameObject>& b) { return !b; });
  bolts_.emplace_back(bolt);
}

void EffectsHandler::ShowForAWhile(const engine::Ref<engine::GameObject>& effect,
                                   const char* hideName) {
  engine::GameObject* e = effect.Get();
  if (!e) return;
  if (e->activeSelf()) e->SetActive(false);
  e->SetActive(true);
  CancelInvoke(hideName);
  Invoke(hideName, kEffectSeconds, [effect] { SetShown(effect, false); });
}

void EffectsHandler::ShowHeartEffect() { ShowForAWhile(heartEffect, "HideHeartEffect"); }
void EffectsHandler::ShowFloorEffect() { ShowForAWhile(floorEffect, "HideFloorEffect"); }

}  // namespace game
