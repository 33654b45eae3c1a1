// VelPlayer: the character's own sounds.
//
// Index of this file:
// [SECTION] Sounds

#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "game/core/controller.h"
#include "game/player/vel_player.h"
#include "game/player/vel_player_detail.h"

namespace game {
using namespace vel_player_detail;

namespace {

constexpr float kStartingSoundDelay = 0.5f;  // seconds
constexpr float kRandomSoundRate = 30.f;     // seconds between idle calls

/// Entry `index` of a list whose index comes from a counter shared with other lists: the
/// counter may run past this list's end, so it wraps. Null for an empty list.
template <class T>
const T* Wrapped(const std::vector<T>& list, int32_t index) {
  if (list.empty()) return nullptr;
  const auto size = static_cast<int32_t>(list.size());
  // C++ gives the remainder the sign of the index, so size is added before the second one. For
  // three entries, 7 gives 1 and -1 gives 2.
  return &list[static_cast<size_t>(((index % size) + size) % size)];
}

}  // namespace

// [SECTION] Sounds

float VelPlayer::RunningVolume() const {
  // The effects setting only mutes the running sound; at any other value it plays at its own
  // runningVolume.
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

// The starting source is not among these; StartingSoundRoutine makes it later, and
// HandleAdjustVolume skips it until then.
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
  // The clip changes only if the one for the other surface is loaded. The second test covers one
  // clip serving both: without it each call would stop the sound and start it again.
  if (source->clip == from && from != to) {
    source->Stop();
    source->volume = RunningVolume();
    source->clip = to;
  }
  // Walk and Run call this on each pass, so a loop that is already playing is left alone.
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
  // Death gets a source of its own, destroyed after the clip's length. No field holds it, so
  // HandleAdjustVolume doesn't reach it and it keeps the volume it started with.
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
  // A repeated call drops the pending routine, so the delay starts anew.
  StopRoutine("SetupStartingSound");
  StartRoutine("SetupStartingSound", StartingSoundRoutine());
}

engine::Routine VelPlayer::StartingSoundRoutine() {
  co_await engine::WaitSeconds(kStartingSoundDelay);
  // The source is made on the first pass and reused by later ones.
  if (!startingSource) {
    Clip first = startingClip.empty() ? nullptr : startingClip.front();
    startingSource = &AddSource(first, false, Controller::GetSFXValue());
  }
  PlayStartingSource();
  // Without the cancel, a second setup could leave two timers running. The first idle call comes
  // 30 seconds after this point, 30.5 after SetupStartingSound, and then one every 30.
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
  // Idle calls share the starting source, so they replace the clip PlayStartingSource left there.
  // Both set the volume again before playing.
  source->clip = *Wrapped(randomSoundClip, Controller::GetStartClipIndex(count));
  source->volume = Controller::GetSFXValue();
  source->Play();
}

}  // namespace game
