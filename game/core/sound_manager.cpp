/*
 * Plays the game's music and interface sounds. Start builds one lasting source for each row of
 * kEffectSlots and then the background source; until it has run, the methods that use those
 * sources do nothing. Effects take one of two paths: PlaySource plays a lasting source, while
 * PlayTempSource makes a source for a single playing and schedules its removal. Music goes through
 * PlayBackgroundClip on one shared source, so a new track replaces the old one. Volumes are read
 * from Controller when a source is made, and ApplyVolume later refreshes the lasting effect
 * sources.
 */
#include "game/core/sound_manager.h"

#include <algorithm>
#include <string>
#include <utility>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/templates.h"
#include "game/core/controller.h"
#include "game/core/scene_contract.h"

namespace game {
namespace {

constexpr const char* kClass = "SoundManager";

using EffectSlot = SoundManager::EffectSlot;

// Creation order.
constexpr EffectSlot kEffectSlots[] = {
    {&SoundManager::eatSource, &SoundManager::eatClip},
    {&SoundManager::lowEnergySource, &SoundManager::lowEnergyClip},
    {&SoundManager::taskSource, &SoundManager::taskClip},
    {&SoundManager::logTouchSource, &SoundManager::logTouchClip},
    {&SoundManager::drinkSource, &SoundManager::drinkClip},
    {&SoundManager::bossAttackSource, &SoundManager::bossAttackClip},
    {&SoundManager::mushroomSource, &SoundManager::mushroomClip},
    {&SoundManager::invincibilitySource, &SoundManager::invincibilityClip},
    {&SoundManager::healthRechargeSource, &SoundManager::healthRechargeClip},
    {&SoundManager::callSource, nullptr},
    {&SoundManager::clanFoundSource, &SoundManager::clanFoundClip},
    {&SoundManager::buttonSource, &SoundManager::buttonClip},
    {&SoundManager::questSource, &SoundManager::questClip},
    {&SoundManager::foodEatSource, &SoundManager::foodEatenClip},
    {&SoundManager::newQuestSource, &SoundManager::newQuestClip},
    {&SoundManager::newItemPurchaseSource, &SoundManager::newItemPurchaseClip},
};

/// `stored` when it names an element of a list of `count`, else 0 with a log line.
int ValidIndex(int stored, int count, const char* what) {
  // The count must be at least 1, since the fallback of 0 has to name a real clip; both callers
  // return early on an empty list. With 3 clips, a stored 2 passes, while 3 or -1 gives 0.
  if (stored >= 0 && stored < count) return stored;
  engine::Log::Warning(kClass, std::string("stored ") + what + " index " + std::to_string(stored) +
                                   " is outside the " + std::to_string(count) +
                                   " clips; using the first");
  return 0;
}

}  // namespace

// [SECTION] Sources

std::span<const SoundManager::EffectSlot> SoundManager::EffectSlots() { return kEffectSlots; }

// The camera is looked up again for every new source, so sources made at different times may sit
// on different objects. The flag keeps the warning to one per component.
engine::GameObject& SoundManager::SourceHost() {
  if (engine::GameObject* camera = engine::GameObject::FindWithTag(tags::kMainCamera))
    return *camera;
  if (!warnedNoCamera_) {
    warnedNoCamera_ = true;
    engine::Log::Warning(kClass, "no active object tagged \"" + std::string(tags::kMainCamera) +
                                     "\"; sounds play from \"" + gameObject().name + "\"");
  }
  return gameObject();
}

engine::AudioSource& SoundManager::GetAudioSource(Clip clip, float volume) {
  // Added with no clip, so waking it cannot start playback before playOnAwake is cleared.
  auto& source = SourceHost().AddComponent<engine::AudioSource>();
  source.playOnAwake = false;
  source.loop = false;
  source.clip = std::move(clip);
  source.volume = volume;
  return source;
}

void SoundManager::PlayTempSource(Clip clip) {
  if (!clip) return;
  // The length has to be read before the move below, which leaves clip null.
  const float length = clip->length();
  engine::AudioSource& source = GetAudioSource(std::move(clip), Controller::GetSFXValue());
  source.Play();
  // The source lives exactly one clip length. ApplyVolume doesn't go through these sources, so one
  // keeps the volume it started with.
  engine::Destroy(source, length);
}

// No removal is scheduled for this source, as a loop has no end of its own. The caller has to keep
// the pointer and stop and destroy the source, as StopWinSound does.
engine::AudioSource* SoundManager::PlayWinTempSource(Clip clip) {
  if (!clip) return nullptr;
  engine::AudioSource& source = GetAudioSource(std::move(clip), Controller::GetSFXValue());
  source.loop = true;
  source.Play();
  return &source;
}

void SoundManager::PlaySource(const Source& source) {
  engine::AudioSource* s = source.Get();
  // A lasting source may have no clip, for example the call source when callClips is empty.
  if (!s || !s->clip) return;
  s->Play();
}

// [SECTION] Lifecycle

void SoundManager::Start() {
  const float music = Controller::GetMusicValue();
  const float effects = Controller::GetSFXValue();

  for (const EffectSlot& slot : kEffectSlots) {
    // A row without a clip member takes the first call clip, or no clip when the list is empty.
    // The source is made either way, so PlayCallSound can give it a clip later.
    Clip clip = slot.clip ? this->*slot.clip : (callClips.empty() ? nullptr : callClips.front());
    this->*slot.source = GetAudioSource(std::move(clip), effects);
  }
  // Drinking goes on until StopDrinkSound is called. This dereference relies on drinkSource having
  // its row in kEffectSlots.
  drinkSource->loop = true;

  // The background source gets the music volume and has no row in kEffectSlots, which is why
  // ApplyVolume leaves it alone.
  engine::AudioSource& background = GetAudioSource(menuBackgroundClip, music);
  background.Stop();
  background.loop = true;
  backgroundSource = background;

  for (const Source& extra : extraBackgroundSources) {
    if (auto* s = extra.Get()) s->volume = music;
  }
  // This has to follow the assignment of backgroundSource, because PlayBackgroundClip returns at
  // once without a source.
  PlayMenuBackgroundSound();
}

// The pending timed stop captures this component, so it is cancelled first. The win loop may sit
// on the camera's object and would otherwise play on after this component is gone, so it is ended
// here too.
void SoundManager::OnDestroy() {
  CancelInvoke();
  StopWinSound();
}

// [SECTION] Music

void SoundManager::SetIsDayTime(bool day) { isDay = day; }

void SoundManager::FollowTimeOfDay(bool day) {
  if (day == isDay) return;
  // Set before the checks below, so that the next PlayGameBackgroundSound picks the right track
  // even when nothing is switched now.
  isDay = day;
  const engine::AudioSource* background = backgroundSource.Get();
  if (!background || !background->clip || !background->isPlaying()) return;
  // Clips are compared by pointer, so a track counts as a game track only if it is the same clip
  // object as the night clip or one in the day list.
  const bool gameTrack = background->clip == nightBackgroundClip ||
                         std::find(dayBackgroundClips.begin(), dayBackgroundClips.end(),
                                   background->clip) != dayBackgroundClips.end();
  if (gameTrack) PlayGameBackgroundSound();
}

// Only the clip changes here. The loop flag, volume and mute stay on the source and carry over to
// the new track.
void SoundManager::PlayBackgroundClip(const Clip& clip) {
  engine::AudioSource* background = backgroundSource.Get();
  if (!background) return;
  if (!clip) {
    engine::Log::Warning(kClass, "a background clip is not assigned; the music stays as it is");
    return;
  }
  if (background->isPlaying()) background->Stop();
  background->clip = clip;
  background->Play();
}

void SoundManager::PlayGameBackgroundSound() {
  // The night track leaves the stored rotation index untouched, so the day tracks resume where
  // they left off.
  if (!isDay) {
    PlayBackgroundClip(nightBackgroundClip);
    return;
  }
  const int count = static_cast<int>(dayBackgroundClips.size());
  if (count == 0) {
    engine::Log::Warning(kClass, "no day background clips are assigned");
    return;
  }
  const int index = ValidIndex(Controller::GetBackgroundMusicIndex(), count, "background music");
  // The index of the following track is stored and the current one is played. With 3 clips, a
  // stored 1 plays clip 1 and stores 2; a stored 2 plays clip 2 and wraps to 0. An invalid 7 plays
  // clip 0 and stores 1.
  Controller::SetBackgroundMusicIndex(index + 1 < count ? index + 1 : 0);
  PlayBackgroundClip(dayBackgroundClips[static_cast<size_t>(index)]);
}

// By day, each call moves the rotation on by one, just as a direct call to PlayGameBackgroundSound
// does.
void SoundManager::PlayNormalBackgroundSound() { PlayGameBackgroundSound(); }
void SoundManager::PlayMenuBackgroundSound() { PlayBackgroundClip(menuBackgroundClip); }
void SoundManager::PlayCaveSound() { PlayBackgroundClip(caveClip); }

void SoundManager::MuteBackgroundSource(bool mute) {
  if (auto* background = backgroundSource.Get()) background->mute = mute;
  for (const Source& extra : extraBackgroundSources) {
    if (auto* s = extra.Get()) s->mute = mute;
  }
}

// Changes the live sources without storing the value; Start takes its volume from
// Controller::GetMusicValue.
void SoundManager::AdjustBackgroundVolume(float volume) {
  if (auto* background = backgroundSource.Get()) background->volume = volume;
  for (const Source& extra : extraBackgroundSources) {
    if (auto* s = extra.Get()) s->volume = volume;
  }
}

void SoundManager::ApplyVolume() {
  const float effects = Controller::GetSFXValue();
  AdjustVolume.Invoke(effects);
  // Running over the same table as Start means a new lasting effect needs just its row there to be
  // both created and kept at the right volume.
  for (const EffectSlot& slot : kEffectSlots) {
    if (auto* s = (this->*slot.source).Get()) s->volume = effects;
  }
}

// [SECTION] Effects

void SoundManager::PlayTaskSound(Clip clip) {
  engine::AudioSource* task = taskSource.Get();
  if (!task) return;
  // The clip stays on the source, so a later call with null repeats this one rather than going
  // back to taskClip.
  if (clip) task->clip = std::move(clip);
  PlaySource(taskSource);
}

void SoundManager::PlayCallSound() {
  engine::AudioSource* call = callSource.Get();
  if (!call) return;
  const int count = static_cast<int>(callClips.size());
  if (count == 0) {
    engine::Log::Warning(kClass, "no call clips are assigned");
    return;
  }
  // The index is read on each call, so a newly chosen call sound is heard the next time. Unlike
  // the day music, playing it doesn't advance the stored index.
  const int index = ValidIndex(Controller::GetCallSoundIndex(), count, "call sound");
  call->clip = callClips[static_cast<size_t>(index)];
  PlaySource(callSource);
}

void SoundManager::PlayDrinkSound() { PlaySource(drinkSource); }

void SoundManager::StopDrinkSound() {
  if (auto* drink = drinkSource.Get()) drink->Stop();
}

void SoundManager::PlayHealthRechargeSound() { PlaySource(healthRechargeSource); }
void SoundManager::PlayButtonClickSound() { PlaySource(buttonSource); }

void SoundManager::PlayMultiplayerGameOverSound(bool hasWon) {
  PlayTempSource(hasWon ? multiplayerWinClip : multiplayerLoseClip);
}

void SoundManager::PlayGameWonSound() {
  // A second win would otherwise orphan the first loop and cut the new one short.
  CancelInvoke("StopWinSound");
  StopWinSound();
  winSource = PlayWinTempSource(gameWonClip);
  // An empty winSource means there was no clip, and the length() call below would then dereference
  // null.
  if (!winSource) return;
  // A clip of 2.5 seconds is stopped after 7.5. The name must match the one given to CancelInvoke
  // above, or an earlier timer would survive and end the new loop early.
  Invoke("StopWinSound", 3.f * gameWonClip->length(), [this] { StopWinSound(); });
}

void SoundManager::StopWinSound() {
  if (auto* win = winSource.Get()) {
    win->Stop();
    engine::Destroy(*win);
  }
  // Emptying the reference makes a repeated call do nothing, whether it comes from the timer, a
  // new win or OnDestroy.
  winSource.Reset();
}

void SoundManager::PlayCustomSound(Clip clip) { PlayTempSource(std::move(clip)); }

// [SECTION] Catalogue

void SoundManager::PlayBattleStartSound() { PlayTempSource(battleStartClip); }
// Each call in this group makes its own source, so repeated sounds can overlap, and one whose clip
// is unassigned is skipped without a log line.
void SoundManager::PlayGameOverSound() { PlayTempSource(gameOverClip); }
void SoundManager::PlayBossSound() { PlayTempSource(bossClip); }
void SoundManager::PlayLevelUpSound() { PlayTempSource(levelUpClip); }
void SoundManager::PlayBossDefeatSound() { PlayTempSource(bossDefeatClip); }
void SoundManager::PlayClanBossDefeatSound() { PlayTempSource(clanBossDefeatClip); }
void SoundManager::PlayAllClanBossesDefeatSound() { PlayTempSource(allBossesDefeatClip); }
void SoundManager::PlayAllBossesDefeatSound() { PlayTempSource(allBossesDefeatClip); }
void SoundManager::PlayAllSuperBossesDefeatSound() { PlayTempSource(allSuperBossesDefeatClip); }
void SoundManager::PlayPartCompleteSound() { PlayTempSource(partCompleteClip); }
void SoundManager::PlayInvasionSound() { PlayTempSource(invasionClip); }
void SoundManager::PlayStoryPart1CompleteSound() { PlayTempSource(storyPart1CompleteClip); }
void SoundManager::PlayCubBornSound() { PlayTempSource(cubBornClip); }
void SoundManager::PlayAmbushSound() { PlayTempSource(ambushClip); }
void SoundManager::PlayCubPlaySound() { PlayTempSource(cubPlayClip); }
void SoundManager::PlayOtherMagicItemSound() { PlayTempSource(otherMagicItemClip); }
void SoundManager::PlayBookSound() { PlayTempSource(bookClip); }
void SoundManager::PlayPotionSound() { PlayTempSource(potionClip); }
void SoundManager::PlayChestSound() { PlayTempSource(chestClip); }
void SoundManager::PlayNymphSound() { PlayTempSource(nymphClip); }
void SoundManager::PlayCraftSound() { PlayTempSource(craftButtonClip); }
void SoundManager::PlayGemFoundSound() { PlayTempSource(gemFoundClip); }
void SoundManager::PlayWizardSound() { PlayTempSource(wizardClip); }
void SoundManager::PlayUpgradeSound() { PlayTempSource(upgradeClip); }
void SoundManager::PlayTouchQuestionMarkSound() { PlayTempSource(touchQuestionMarkClip); }

// From here on the sounds use the lasting sources made in Start, so a volume change through
// ApplyVolume reaches them even while they play.
void SoundManager::PlayEatSound() { PlaySource(eatSource); }
void SoundManager::PlayLowEnergySound() { PlaySource(lowEnergySource); }
void SoundManager::PlayLogTouchSound() { PlaySource(logTouchSource); }
void SoundManager::PlayBossAttackSound() { PlaySource(bossAttackSource); }
void SoundManager::PlayMushroomSound() { PlaySource(mushroomSource); }
void SoundManager::PlayInvincibilitySound() { PlaySource(invincibilitySource); }
void SoundManager::PlayClanFoundSound() { PlaySource(clanFoundSource); }
void SoundManager::PlayQuestSound() { PlaySource(questSource); }
void SoundManager::PlayFoodEatenSound() { PlaySource(foodEatSource); }
void SoundManager::PlayNewQuestSound() { PlaySource(newQuestSource); }
void SoundManager::PlayNewItemPurchaseSound() { PlaySource(newItemPurchaseSource); }

}  // namespace game
