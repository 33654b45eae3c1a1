#pragma once

#include <memory>
#include <span>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/behaviour.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"

namespace engine {
class GameObject;
}

namespace game {

/// The scene's music and interface sounds. Owns one source per recurring effect plus the
/// background source, all on the main camera's object, and spreads the effects volume to the
/// components that keep sources of their own through `AdjustVolume`.
class SoundManager : public engine::Behaviour {
 public:
  using Clip = std::shared_ptr<const engine::AudioClip>;
  using Source = engine::Ref<engine::AudioSource>;

  /// A persistent effect source and the clip it starts with (none for the call source, which
  /// starts with the first call clip).
  struct EffectSlot {
    Source SoundManager::*source;
    Clip SoundManager::*clip;
  };
  /// The persistent effect sources in the order Start makes them.
  static std::span<const EffectSlot> EffectSlots();

  // Music.
  std::vector<Clip> dayBackgroundClips;  // played in rotation, one per session
  Clip nightBackgroundClip;
  Clip menuBackgroundClip;
  Clip caveClip;

  // One-shots, each on a source of its own that goes when the clip ends.
  Clip battleStartClip;
  Clip gameOverClip;
  Clip bossClip;
  Clip levelUpClip;
  Clip bossDefeatClip;
  Clip clanBossDefeatClip;
  Clip allBossesDefeatClip;
  Clip allSuperBossesDefeatClip;
  Clip gameWonClip;
  Clip partCompleteClip;
  Clip invasionClip;
  Clip storyPart1CompleteClip;
  Clip cubBornClip;
  Clip ambushClip;
  Clip cubPlayClip;
  Clip otherMagicItemClip;
  Clip bookClip;
  Clip potionClip;
  Clip chestClip;
  Clip nymphClip;
  Clip craftButtonClip;
  Clip gemFoundClip;
  Clip wizardClip;
  Clip multiplayerWinClip;
  Clip multiplayerLoseClip;
  Clip upgradeClip;
  Clip touchQuestionMarkClip;

  // Sounds on a persistent source.
  Clip eatClip;
  Clip lowEnergyClip;
  Clip taskClip;
  Clip logTouchClip;
  Clip drinkClip;
  Clip bossAttackClip;
  Clip mushroomClip;
  Clip invincibilityClip;
  Clip healthRechargeClip;
  std::vector<Clip> callClips;  // indexed by the call sound chosen in the character editor
  Clip clanFoundClip;
  Clip buttonClip;
  Clip questClip;
  Clip foodEatenClip;
  Clip newQuestClip;
  Clip newItemPurchaseClip;

  // Made in Start.
  Source backgroundSource;
  Source eatSource;
  Source lowEnergySource;
  Source taskSource;
  Source logTouchSource;
  Source drinkSource;
  Source bossAttackSource;
  Source mushroomSource;
  Source invincibilitySource;
  Source healthRechargeSource;
  Source callSource;
  Source clanFoundSource;
  Source buttonSource;
  Source questSource;
  Source foodEatSource;
  Source newQuestSource;
  Source newItemPurchaseSource;

  /// Scene sources that follow the music volume and mute.
  std::vector<Source> extraBackgroundSources;
  /// The looping game-won source while it plays.
  Source winSource;
  bool isDay = false;  // until the sky reports the time of day

  /// Raised with the effects volume (0..1) when the settings are applied.
  engine::Event<float> AdjustVolume;

  /// A new stopped, non-looping source with this clip and volume on the main camera's object.
  engine::AudioSource& GetAudioSource(Clip clip, float volume);
  /// Plays `clip` once at the stored effects volume on a source that is destroyed when the clip
  /// ends. Without a clip nothing is made.
  void PlayTempSource(Clip clip);
  /// Plays `clip` in a loop at the stored effects volume; nullptr without a clip.
  engine::AudioSource* PlayWinTempSource(Clip clip);

  void SetIsDayTime(bool day);
  /// The sky has turned from night to day or back: the music follows it when a game track (a
  /// day track or the night one) is playing; the menu's and the cave's stay. Mute stays as it is.
  void FollowTimeOfDay(bool day);

  /// The next day track of the stored rotation by day, the night track by night.
  void PlayGameBackgroundSound();
  void PlayNormalBackgroundSound();
  void PlayMenuBackgroundSound();
  void PlayCaveSound();
  void MuteBackgroundSource(bool mute);
  void AdjustBackgroundVolume(float volume);
  /// Spreads the stored effects volume to subscribers and to the effect sources; music keeps
  /// its own volume.
  void ApplyVolume();

  /// A null `clip` replays the task source's current clip.
  void PlayTaskSound(Clip clip);
  void PlayCallSound();
  void PlayDrinkSound();
  void StopDrinkSound();
  void PlayHealthRechargeSound();
  void PlayButtonClickSound();
  void PlayMultiplayerGameOverSound(bool hasWon);
  /// Loops the game-won clip for three lengths.
  void PlayGameWonSound();
  void StopWinSound();
  void PlayCustomSound(Clip clip);

  void PlayBattleStartSound();
  void PlayGameOverSound();
  void PlayBossSound();
  void PlayLevelUpSound();
  void PlayBossDefeatSound();
  void PlayClanBossDefeatSound();
  void PlayAllClanBossesDefeatSound();
  void PlayAllBossesDefeatSound();
  void PlayAllSuperBossesDefeatSound();
  void PlayPartCompleteSound();
  void PlayInvasionSound();
  void PlayStoryPart1CompleteSound();
  void PlayCubBornSound();
  void PlayAmbushSound();
  void PlayCubPlaySound();
  void PlayOtherMagicItemSound();
  void PlayBookSound();
  void PlayPotionSound();
  void PlayChestSound();
  void PlayNymphSound();
  void PlayCraftSound();
  void PlayGemFoundSound();
  void PlayWizardSound();
  void PlayUpgradeSound();
  void PlayTouchQuestionMarkSound();

  void PlayEatSound();
  void PlayLowEnergySound();
  void PlayLogTouchSound();
  void PlayBossAttackSound();
  void PlayMushroomSound();
  void PlayInvincibilitySound();
  void PlayClanFoundSound();
  void PlayQuestSound();
  void PlayFoodEatenSound();
  void PlayNewQuestSound();
  void PlayNewItemPurchaseSound();

  void Start() override;
  void OnDestroy() override;

 private:
  /// The object every source goes on: the main camera's, else this one's.
  engine::GameObject& SourceHost();
  /// Swaps the background clip and plays it; skipped without a source or clip.
  void PlayBackgroundClip(const Clip& clip);
  /// Plays a persistent source; skipped when it or its clip is absent.
  static void PlaySource(const Source& source);

  bool warnedNoCamera_ = false;
};

}  // namespace game
