/*
 * Turns each lightning strike into a rumble heard after a wait that grows with distance. A strike
 * draws a random distance, Hear() queues a due time and a volume, and Update() plays and removes
 * what has come due. Loudness has two parts: ApplyVolume() sets the source's level from the
 * effects setting, and each rumble carries its own share into PlayOneShot.
 */
#include "game/environment/thunder.h"

#include <algorithm>

#include "engine/audio/audio_source.h"
#include "engine/core/scene.h"
#include "engine/kits/sky_lightning.h"
#include "engine/time/time.h"
#include "game/core/controller.h"
#include "game/core/session_access.h"
#include "game/core/sound_manager.h"

namespace game {

float Thunder::DelaySeconds(float metres) {
  if (!(metres > 0.f)) return 0.f;  // also NaN
  // 1200 m gives 1200 / 343, about 3.5 s; 4000 m would take 11.7 s and is cut to 8.
  return std::min(metres / kSpeedOfSound, kLongestDelaySeconds);
}

float Thunder::VolumeAt(float metres) {
  if (!(metres > kFullVolumeMetres)) return 1.f;
  // 800 m gives 0.5; from 4000 m on the floor of 0.1 holds.
  return std::max(kFaintestVolume, kFullVolumeMetres / metres);
}

void Thunder::Start() {
  if (!lightning) lightning = gameObject().scene().FindObjectOfType<engine::SkyLightning>();
  if (auto* strikes = lightning.Get()) {
    // Owned by this behaviour, so the subscription goes with it.
    strikes->onStrike.Add([this](bool intense) { OnStrike(intense); }, this);
  }
  ApplyVolume(Controller::GetSFXValue());
  if (SoundManager* sounds = SoundsIn(gameObject().scene())) {
    sounds->AdjustVolume.Add([this](float volume) { ApplyVolume(volume); }, this);
  }
}

void Thunder::ApplyVolume(float volume) {
  if (auto* s = source.Get()) s->volume = std::clamp(volume, 0.f, 1.f);
}

void Thunder::OnStrike(bool intense) {
  const float* range = intense ? kNearStrikeMetres : kFarStrikeMetres;
  Hear(random_.Range(range[0], range[1]));
}

void Thunder::Hear(float metres) {
  lastDistance_ = metres;
  pending_.push_back({engine::Time::timeAsDouble() + DelaySeconds(metres), VolumeAt(metres)});
}

void Thunder::Update() {
  if (pending_.empty()) return;
  const double now = engine::Time::timeAsDouble();
  engine::AudioSource* s = source.Get();
  // Entries are not in due order, since a near strike can overtake an earlier far one, so the
  // whole queue is checked.
  std::erase_if(pending_, [&](const Rumble& r) {
    if (r.due > now) return false;
    // A silent or missing source drops the thunder; it is not held back for later.
    if (s && s->clip && s->isActiveAndEnabled()) s->PlayOneShot(s->clip, r.volume);
    return true;
  });
}

}  // namespace game
