/*
 * Runs timed weather and short-lived spell effects, and keeps their sounds at one volume. Start
 * sets up the repeating timers, which call AddRain and AddSnow; each of these schedules its own
 * removal, and the flags `isRaining` and `isSnowing` keep one from starting during the other.
 * Timers are cancelled by name, so the name given to Invoke and to CancelInvoke must match. The
 * last volume is kept in `volume_` for bolts created later.
 */
#include "game/player/effects_handler.h"

#include <algorithm>

#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/kits/sky_cycle.h"
#include "engine/kits/sky_lightning.h"
#include "engine/math/random.h"
#include "game/core/controller.h"
#include "game/core/game_controller.h"
#include "game/core/session_access.h"
#include "game/core/sound_manager.h"
#include "game/player/propeller.h"
#include "game/player/vel_player.h"

namespace game {
namespace {

constexpr float kSecondsPerMinute = 60.f;

// Passes true so that sources on inactive objects are set too; effects spend most of their time
// hidden.
void SetVolumeOf(engine::GameObject& effect, float volume) {
  for (auto* source : effect.GetComponentsInChildren<engine::AudioSource>(true)) {
    source->volume = volume;
  }
}

}  // namespace

void EffectsHandler::Start() {
  if (!thunderAndLightening) {
    thunderAndLightening = gameObject().scene().FindObjectOfType<engine::SkyLightning>();
  }
  // An interval of zero or less turns this weather off, its first start included. With the
  // defaults rain starts at 3, 15 and 27 minutes and snow at 9 and 21, so two-minute spells do not
  // meet.
  if (otherRainTime > 0.f) {
    InvokeRepeating("AddRain", firstRainTime * kSecondsPerMinute, otherRainTime * kSecondsPerMinute,
                    [this] { AddRain(); });
  }
  if (otherSnowTime > 0.f) {
    InvokeRepeating("AddSnow", firstSnowTime * kSecondsPerMinute, otherSnowTime * kSecondsPerMinute,
                    [this] { AddSnow(); });
  }
  for (const auto& effect : rainEffects) SetShown(effect, false);
  for (const auto& effect : snowEffects) SetShown(effect, false);
  HideThunderBoltEffect();
  HideHeartEffect();
  HideFloorEffect();
  // Applied once directly, since the subscription below only brings later changes.
  ApplyVolume(Controller::GetSFXValue());
  SoundManager* sounds = SoundsIn(gameObject().scene());
  if (!sounds) return;
  // Owned by this behaviour, so the subscription goes with it.
  sounds->AdjustVolume.Add([this](float volume) { ApplyVolume(volume); }, this);
}

void EffectsHandler::ApplyVolume(float volume) {
  volume_ = volume;
  for (const auto* effect : {&thunderboltEffect, &heartEffect, &floorEffect}) {
    if (auto* e = effect->Get()) SetVolumeOf(*e, volume);
  }
  // Bolts that are gone leave empty references, which have to be dropped before the loop below
  // dereferences them.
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
  // A new bolt has missed earlier volume changes, so it takes the stored value.
  SetVolumeOf(*bolt, volume_);
  std::erase_if(bolts_, [](const engine::Ref<engine::GameObject>& b) { return !b; });
  bolts_.emplace_back(bolt);
}

void EffectsHandler::ShowForAWhile(const engine::Ref<engine::GameObject>& effect,
                                   const char* hideName) {
  engine::GameObject* e = effect.Get();
  if (!e) return;
  // Activating an object that is already active changes nothing, so it is switched off first to
  // make the effect start over.
  if (e->activeSelf()) e->SetActive(false);
  e->SetActive(true);
  // Drops the hide left from an earlier cast. Without this, a second cast at 3 s would be hidden
  // at 4 s instead of 7 s.
  CancelInvoke(hideName);
  Invoke(hideName, kEffectSeconds, [effect] { SetShown(effect, false); });
}

void EffectsHandler::ShowHeartEffect() { ShowForAWhile(heartEffect, "HideHeartEffect"); }
void EffectsHandler::ShowFloorEffect() { ShowForAWhile(floorEffect, "HideFloorEffect"); }

}  // namespace game

namespace game {

// Reads the two flags, so callers must update them before calling.
void EffectsHandler::SetSkyWeather() const {
  engine::SkyCycle* cycle = sky.Get();
  if (!cycle) return;
  cycle->weather = isRaining   ? engine::SkyWeather::kRain
                   : isSnowing ? engine::SkyWeather::kSnow
                               : engine::SkyWeather::kClear;
}

void EffectsHandler::AddRain() {
  // A skipped start is not made up for; the next chance is a full interval later.
  if (isSnowing) return;
  // A rain that comes while one falls starts the length and the strikes afresh, never twice.
  CancelInvoke("RemoveRain");
  CancelInvoke("AddLightening");
  Invoke("RemoveRain", rainDurationInMinutes * kSecondsPerMinute, [this] { RemoveRain(); });
  InvokeRepeating("AddLightening", kLighteningSeconds, kLighteningSeconds,
                  [this] { AddLightening(); });
  if (!rainEffects.empty()) {
    // The upper bound has to be exclusive, as the result is used as an index: three effects give 0
    // to 2.
    const int chosen =
        engine::Runtime::Get().random().Range(0, static_cast<int>(rainEffects.size()));
    SetShown(rainEffects[static_cast<size_t>(chosen)], true);
  }
  isRaining = true;
  SetSkyWeather();
}

void EffectsHandler::RemoveRain() {
  isRaining = false;
  // The chosen rain effect is not remembered, and a restarted rain may have shown a second one, so
  // the whole list is hidden.
  for (const auto& effect : rainEffects) SetShown(effect, false);
  CancelInvoke("AddLightening");
  SetSkyWeather();
}

void EffectsHandler::AddLightening() {
  if (auto* lightning = thunderAndLightening.Get()) lightning->Strike(true);
}

void EffectsHandler::AddSnow() {
  if (isRaining) return;
  // Must run before a new index is chosen: it hides the effect at the old index and cancels the
  // old removal timer.
  if (isSnowing) RemoveSnow();
  Invoke("RemoveSnow", snowDurationInMinutes * kSecondsPerMinute, [this] { RemoveSnow(); });
  // With no effects the index is -1 and nothing is shown, but the snow still mutes the music and
  // changes the sky.
  snowEffectIndex = snowEffects.empty() ? -1
                                        : engine::Runtime::Get().random().Range(
                                              0, static_cast<int>(snowEffects.size()));
  if (snowEffectIndex >= 0) SetShown(snowEffects[static_cast<size_t>(snowEffectIndex)], true);
  if (SoundManager* sounds = SoundsIn(gameObject().scene())) sounds->MuteBackgroundSource(true);
  isSnowing = true;
  SetSkyWeather();
}

void EffectsHandler::RemoveSnow() {
  isSnowing = false;
  // When snow ends early, its timer is still pending and would cut the next snowfall short.
  CancelInvoke("RemoveSnow");
  // The list is public and may have changed since the index was chosen, so the index is checked
  // again.
  if (snowEffectIndex >= 0 && snowEffectIndex < static_cast<int>(snowEffects.size())) {
    SetShown(snowEffects[static_cast<size_t>(snowEffectIndex)], false);
  }
  if (SoundManager* sounds = SoundsIn(gameObject().scene())) sounds->MuteBackgroundSource(false);
  SetSkyWeather();
}

}  // namespace game
