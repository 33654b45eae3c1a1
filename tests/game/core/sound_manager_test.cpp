/*
 * Tests the sound manager against a real scene of audio sources, checking which clip plays on
 * which source, at what volume and for how long. The sources fall into three kinds: persistent
 * effect sources made by Start from a fixed slot table, a background music source joined by the
 * scene's extra ones, and short-lived sources added for one-shots and the win loop. The first Step
 * of the harness runs Start, so most tests begin with it; a test that needs a different scene
 * changes it before that. Volumes and chosen indexes are stored through Controller, and the tests
 * set them there.
 */
#include "game/core/sound_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/templates.h"
#include "game/core/controller.h"
#include "game/core/scene_contract.h"
#include "tests/support/harness.h"
#include "tests/support/log_capture.h"

namespace game {
namespace {

using engine::AudioClip;
using engine::AudioSource;
using engine::GameObject;
using Clip = SoundManager::Clip;

constexpr float kMusicVolume = 0.4f;
constexpr float kEffectsVolume = 0.7f;
constexpr float kClipSeconds = 0.5f;

// Makes a clip of constant level whose length matters more than its sound: at 8000 samples a
// second, the default half second gives 4000 samples. The timing tests count in multiples of that
// length.
Clip Tone(std::string name, float seconds = kClipSeconds) {
  constexpr int kRate = 8000;
  return AudioClip::Create(std::move(name),
                           std::vector<float>(static_cast<size_t>(seconds * kRate), 0.25f), kRate);
}

// Pairs a play operation with the clip field it must use. Member pointers let one loop both fill
// the field and check the operation, so a new one-shot needs just a new row.
struct TempRow {
  const char* name;
  void (SoundManager::*play)();
  Clip SoundManager::*clip;
};

// AllClanBosses and AllBosses share allBossesDefeatClip. The fixture therefore fills that field
// twice and the later tone stays, which does no harm because the tests compare with the field and
// not with the row's name.
const TempRow kTemporary[] = {
    {"BattleStart", &SoundManager::PlayBattleStartSound, &SoundManager::battleStartClip},
    {"GameOver", &SoundManager::PlayGameOverSound, &SoundManager::gameOverClip},
    {"Boss", &SoundManager::PlayBossSound, &SoundManager::bossClip},
    {"LevelUp", &SoundManager::PlayLevelUpSound, &SoundManager::levelUpClip},
    {"BossDefeat", &SoundManager::PlayBossDefeatSound, &SoundManager::bossDefeatClip},
    {"ClanBossDefeat", &SoundManager::PlayClanBossDefeatSound, &SoundManager::clanBossDefeatClip},
    {"AllClanBosses", &SoundManager::PlayAllClanBossesDefeatSound,
     &SoundManager::allBossesDefeatClip},
    {"AllBosses", &SoundManager::PlayAllBossesDefeatSound, &SoundManager::allBossesDefeatClip},
    {"AllSuperBosses", &SoundManager::PlayAllSuperBossesDefeatSound,
     &SoundManager::allSuperBossesDefeatClip},
    {"PartComplete", &SoundManager::PlayPartCompleteSound, &SoundManager::partCompleteClip},
    {"Invasion", &SoundManager::PlayInvasionSound, &SoundManager::invasionClip},
    {"StoryPart1", &SoundManager::PlayStoryPart1CompleteSound,
     &SoundManager::storyPart1CompleteClip},
    {"CubBorn", &SoundManager::PlayCubBornSound, &SoundManager::cubBornClip},
    {"Ambush", &SoundManager::PlayAmbushSound, &SoundManager::ambushClip},
    {"CubPlay", &SoundManager::PlayCubPlaySound, &SoundManager::cubPlayClip},
    {"OtherMagicItem", &SoundManager::PlayOtherMagicItemSound, &SoundManager::otherMagicItemClip},
    {"Book", &SoundManager::PlayBookSound, &SoundManager::bookClip},
    {"Potion", &SoundManager::PlayPotionSound, &SoundManager::potionClip},
    {"Chest", &SoundManager::PlayChestSound, &SoundManager::chestClip},
    {"Nymph", &SoundManager::PlayNymphSound, &SoundManager::nymphClip},
    {"Craft", &SoundManager::PlayCraftSound, &SoundManager::craftButtonClip},
    {"GemFound", &SoundManager::PlayGemFoundSound, &SoundManager::gemFoundClip},
    {"Wizard", &SoundManager::PlayWizardSound, &SoundManager::wizardClip},
    {"Upgrade", &SoundManager::PlayUpgradeSound, &SoundManager::upgradeClip},
    {"TouchQuestionMark", &SoundManager::PlayTouchQuestionMarkSound,
     &SoundManager::touchQuestionMarkClip},
};

// The clip fields of the one-shots nobody plays through a catalogue operation.
Clip SoundManager::*const kOtherTempClips[] = {&SoundManager::gameWonClip,
                                               &SoundManager::multiplayerWinClip,
                                               &SoundManager::multiplayerLoseClip};

using EffectSlot = SoundManager::EffectSlot;

/// The manager's own table of persistent sources, in the order Start makes them.
std::span<const EffectSlot> EffectSlots() { return SoundManager::EffectSlots(); }

struct PersistentRow {
  const char* name;
  void (SoundManager::*play)();
  SoundManager::Source SoundManager::*source;
};

// The task and call sources have no row here: PlayTaskSound takes a clip as its argument and
// PlayCallSound picks one by a stored index, so each has a test of its own.
const PersistentRow kPersistent[] = {
    {"Eat", &SoundManager::PlayEatSound, &SoundManager::eatSource},
    {"LowEnergy", &SoundManager::PlayLowEnergySound, &SoundManager::lowEnergySource},
    {"LogTouch", &SoundManager::PlayLogTouchSound, &SoundManager::logTouchSource},
    {"BossAttack", &SoundManager::PlayBossAttackSound, &SoundManager::bossAttackSource},
    {"Mushroom", &SoundManager::PlayMushroomSound, &SoundManager::mushroomSource},
    {"Invincibility", &SoundManager::PlayInvincibilitySound, &SoundManager::invincibilitySource},
    {"ClanFound", &SoundManager::PlayClanFoundSound, &SoundManager::clanFoundSource},
    {"Quest", &SoundManager::PlayQuestSound, &SoundManager::questSource},
    {"FoodEaten", &SoundManager::PlayFoodEatenSound, &SoundManager::foodEatSource},
    {"NewQuest", &SoundManager::PlayNewQuestSound, &SoundManager::newQuestSource},
    {"NewItemPurchase", &SoundManager::PlayNewItemPurchaseSound,
     &SoundManager::newItemPurchaseSource},
    {"HealthRecharge", &SoundManager::PlayHealthRechargeSound, &SoundManager::healthRechargeSource},
    {"Button", &SoundManager::PlayButtonClickSound, &SoundManager::buttonSource},
    {"Drink", &SoundManager::PlayDrinkSound, &SoundManager::drinkSource},
};

/// A scene with a main camera, an extra music source elsewhere and a manager with a distinct
/// clip in every field. The manager starts on the first Step.
class SoundManagerTest : public ::testing::Test {
 protected:
  SoundManagerTest() {
    // The stored volumes are set before the first Step because Start reads them. Music and effects
    // get different values so that a source given the wrong one shows up.
    Controller::SetMusicValue(kMusicVolume);
    Controller::SetSFXValue(kEffectsVolume);
    camera.tag = game::tags::kMainCamera;
    // A starting volume unlike kMusicVolume lets the Start test see that the manager really
    // changed this source.
    extra.volume = 1.f;

    sound.dayBackgroundClips = {Tone("Day0"), Tone("Day1"), Tone("Day2")};
    sound.nightBackgroundClip = Tone("Night");
    sound.menuBackgroundClip = Tone("Menu");
    sound.caveClip = Tone("Cave");
    sound.callClips = {Tone("Call0"), Tone("Call1"), Tone("Call2")};
    for (const TempRow& row : kTemporary) sound.*row.clip = Tone(row.name);
    for (auto clip : kOtherTempClips) sound.*clip = Tone("Other");
    for (const EffectSlot& row : EffectSlots()) {
      // The call source's slot has a null clip pointer, and applying a null member pointer is
      // undefined, so that slot is skipped; its clips come from callClips above.
      if (row.clip) sound.*row.clip = Tone("Effect");
    }
    sound.extraBackgroundSources.push_back(&extra);
  }

  std::vector<AudioSource*> CameraSources() const { return camera.GetComponents<AudioSource>(); }

  /// A playing source on the camera with exactly this clip that is none of the manager's.
  AudioSource* TempSourceFor(const Clip& clip) const {
    for (AudioSource* s : CameraSources()) {
      // A stopped source does not match. That is how a test tells a new one-shot from an earlier
      // one with the same clip: it stops the earlier one first.
      if (s->clip != clip || !s->isPlaying() || s == sound.backgroundSource.Get()) continue;
      bool persistent = false;
      for (const EffectSlot& row : EffectSlots()) persistent |= (sound.*row.source).Get() == s;
      if (!persistent) return s;
    }
    return nullptr;
  }

  // Members are built in the order they are declared, so the harness exists before the objects
  // below are created and is destroyed after the rest of the fixture. The camera must also exist
  // before the first Step, when the manager looks for it.
  testing_support::Harness h;
  GameObject& camera = GameObject::Create("Main Camera");
  AudioSource& extra = GameObject::Create("Waterfall").AddComponent<AudioSource>();
  GameObject& managerObject = GameObject::Create("SoundManager");
  SoundManager& sound = managerObject.AddComponent<SoundManager>();
};

// [SECTION] Start

TEST(SoundManagerSlotsTest, TheEffectTableHoldsEveryPersistentSourceOnceWithItsOwnClip) {
  // Member pointers have no order: plain lists and counts.
  std::vector<SoundManager::Source SoundManager::*> sources;
  std::vector<Clip SoundManager::*> clips;
  for (const EffectSlot& slot : EffectSlots()) {
    sources.push_back(slot.source);
    if (slot.clip) clips.push_back(slot.clip);
  }
  auto count = [](const auto& list, auto item) {
    return std::count(list.begin(), list.end(), item);
  };
  for (const EffectSlot& slot : EffectSlots()) {
    EXPECT_EQ(count(sources, slot.source), 1) << "a source made twice";
    if (slot.clip) {
      EXPECT_EQ(count(clips, slot.clip), 1) << "two sources start with one clip field";
    } else {
      EXPECT_EQ(slot.source, &SoundManager::callSource) << "only the call source picks its clip";
    }
  }
  // The two sizes differ by one exactly when a single slot has no clip, and the loop above has
  // shown that such a slot must be the call source.
  EXPECT_EQ(clips.size() + 1, sources.size());
  // Every source a catalogue operation plays is made, and neither music nor the win loop is one.
  for (const PersistentRow& row : kPersistent) EXPECT_EQ(count(sources, row.source), 1) << row.name;
  // taskSource is not in kPersistent, so the loop above does not cover it.
  EXPECT_EQ(count(sources, &SoundManager::taskSource), 1);
  EXPECT_EQ(count(sources, &SoundManager::backgroundSource), 0);
  EXPECT_EQ(count(sources, &SoundManager::winSource), 0);
}

TEST_F(SoundManagerTest, StartMakesEverySourceOnTheMainCameraAndPlaysTheMenuMusic) {
  h.Step();

  const std::vector<AudioSource*> sources = CameraSources();
  // The one source beyond the slot table is the background music.
  ASSERT_EQ(sources.size(), EffectSlots().size() + 1);
  for (size_t i = 0; i < EffectSlots().size(); ++i) {
    SCOPED_TRACE(i);
    const EffectSlot& row = EffectSlots()[i];
    AudioSource* s = (sound.*row.source).Get();
    // Relies on GetComponents listing sources in the order they were added, so position i on the
    // camera matches slot i. Reordering the table is fine as long as Start follows it.
    ASSERT_EQ(s, sources[i]) << "effect sources are made in their fixed order";
    EXPECT_EQ(s->clip, row.clip ? sound.*row.clip : sound.callClips.front());
    EXPECT_FLOAT_EQ(s->volume, kEffectsVolume);
    // Drinking is the one effect that runs until it is stopped, so no other slot may loop.
    EXPECT_EQ(s->loop, row.source == &SoundManager::drinkSource);
    EXPECT_FALSE(s->playOnAwake);
    EXPECT_FALSE(s->isPlaying());
  }

  AudioSource* background = sound.backgroundSource.Get();
  // The background source comes after the effect sources, hence the last position.
  ASSERT_EQ(background, sources.back());
  EXPECT_EQ(background->clip, sound.menuBackgroundClip);
  EXPECT_FLOAT_EQ(background->volume, kMusicVolume);
  EXPECT_TRUE(background->loop);
  EXPECT_TRUE(background->isPlaying());
  EXPECT_FLOAT_EQ(extra.volume, kMusicVolume);
  // With a main camera present, the manager's own object must stay without sources.
  EXPECT_EQ(managerObject.GetComponent<AudioSource>(), nullptr);
}

TEST_F(SoundManagerTest, WithoutAMainCameraSourcesGoOnTheManagerWithAWarning) {
  // Must come before the first Step, because Start looks for the camera by its tag.
  camera.tag = "Untagged";
  engine::test::LogCapture log;
  h.Step();

  EXPECT_TRUE(CameraSources().empty());
  EXPECT_EQ(managerObject.GetComponents<AudioSource>().size(), EffectSlots().size() + 1);
  EXPECT_TRUE(sound.backgroundSource->isPlaying());
  EXPECT_NE(log.Problems().find("MainCamera"), std::string::npos) << log.Problems();
}

// No Step is taken here, so Start has not run and the manager's own source references are still
// empty. Each call must return quietly: no source is created and nothing is logged as a problem.
TEST_F(SoundManagerTest, BeforeStartSourceOperationsAreSkipped) {
  engine::test::LogCapture log;
  sound.PlayGameBackgroundSound();
  sound.PlayCaveSound();
  sound.MuteBackgroundSource(true);
  sound.AdjustBackgroundVolume(0.1f);
  sound.ApplyVolume();
  sound.PlayTaskSound(nullptr);
  sound.PlayCallSound();
  for (const PersistentRow& row : kPersistent) std::invoke(row.play, sound);
  sound.StopDrinkSound();
  sound.StopWinSound();

  EXPECT_TRUE(CameraSources().empty());
  EXPECT_TRUE(extra.mute) << "extra music sources are the scene's, present from the start";
  EXPECT_EQ(log.Problems(), "");
}

// [SECTION] Music

TEST_F(SoundManagerTest, DayTracksRotateThroughTheStoredIndexAndNightLeavesIt) {
  h.Step();
  AudioSource& background = *sound.backgroundSource;

  sound.PlayGameBackgroundSound();
  EXPECT_EQ(background.clip, sound.nightBackgroundClip) << "no time of day reported yet";
  EXPECT_EQ(Controller::GetBackgroundMusicIndex(), 0);

  sound.SetIsDayTime(true);
  // Each play uses the stored index and then saves the next one modulo 3, so the saved values run
  // 1, 2, 0, 1 and the fourth play is back at the first track.
  for (int expected : {0, 1, 2, 0}) {
    SCOPED_TRACE(expected);
    sound.PlayGameBackgroundSound();
    EXPECT_EQ(background.clip, sound.dayBackgroundClips[static_cast<size_t>(expected)]);
    EXPECT_TRUE(background.isPlaying());
    EXPECT_EQ(Controller::GetBackgroundMusicIndex(), (expected + 1) % 3);
  }

  sound.SetIsDayTime(false);
  sound.PlayNormalBackgroundSound();
  EXPECT_EQ(background.clip, sound.nightBackgroundClip);
  EXPECT_TRUE(background.isPlaying());
  // The fourth day track left 1 behind, and the night track must not advance it, so the next day
  // resumes at the second track.
  EXPECT_EQ(Controller::GetBackgroundMusicIndex(), 1);
}

TEST_F(SoundManagerTest, StoredMusicIndexOutsideTheListStartsFromTheFirstTrack) {
  h.Step();
  sound.SetIsDayTime(true);
  // With three tracks the valid indexes are 0 to 2. The value 3 is just past the end and -1 just
  // before the start; each plays track 0, saves 1 and logs a problem.
  for (int stored : {3, 99, -1}) {
    SCOPED_TRACE(stored);
    Controller::SetBackgroundMusicIndex(stored);
    // A new capture in each round means a message from one stored value cannot satisfy the check
    // for the next.
    engine::test::LogCapture log;
    sound.PlayGameBackgroundSound();
    EXPECT_EQ(sound.backgroundSource->clip, sound.dayBackgroundClips[0]);
    EXPECT_EQ(Controller::GetBackgroundMusicIndex(), 1);
    EXPECT_NE(log.Problems(), "");
  }
}

// Over dawn and dusk a game track gives way to the other time's track, still muted under a
// snow; the menu's and the cave's music stay, and the next game track follows the new time.
TEST_F(SoundManagerTest, TheGameMusicFollowsTheTimeOfDay) {
  h.Step();
  AudioSource& background = *sound.backgroundSource;
  sound.SetIsDayTime(true);
  sound.PlayGameBackgroundSound();
  ASSERT_EQ(background.clip, sound.dayBackgroundClips[0]);
  // Muted before the change of time, so that the check below shows the mute surviving a change of
  // clip.
  sound.MuteBackgroundSource(true);

  sound.FollowTimeOfDay(false);
  EXPECT_EQ(background.clip, sound.nightBackgroundClip);
  EXPECT_TRUE(background.isPlaying());
  EXPECT_TRUE(background.mute);
  sound.FollowTimeOfDay(false);  // no change, no restart
  EXPECT_EQ(background.clip, sound.nightBackgroundClip);

  sound.FollowTimeOfDay(true);
  // The first play used track 0 and saved 1, so dawn brings track 1 and saves 2. The night track
  // in between did not touch the index.
  EXPECT_EQ(background.clip, sound.dayBackgroundClips[1]) << "the rotation moves on";

  sound.PlayCaveSound();
  // Under cave or menu music this call must still record the time of day while leaving the clip
  // alone; otherwise the next game track would follow the old time.
  sound.FollowTimeOfDay(false);
  EXPECT_EQ(background.clip, sound.caveClip);
  sound.PlayMenuBackgroundSound();
  sound.FollowTimeOfDay(true);
  EXPECT_EQ(background.clip, sound.menuBackgroundClip);
  EXPECT_TRUE(sound.isDay) << "night under the cave's music, day again under the menu's";
  sound.PlayNormalBackgroundSound();
  // Track 2 shows that the calls made under cave and menu music did not use up a step of the
  // rotation.
  EXPECT_EQ(background.clip, sound.dayBackgroundClips[2]);
}

TEST_F(SoundManagerTest, MenuAndCaveMusicAndTheMusicSettingsReachEveryMusicSource) {
  h.Step();
  AudioSource& background = *sound.backgroundSource;

  sound.PlayCaveSound();
  EXPECT_EQ(background.clip, sound.caveClip);
  EXPECT_TRUE(background.isPlaying());
  sound.PlayMenuBackgroundSound();
  EXPECT_EQ(background.clip, sound.menuBackgroundClip);

  // Both directions are checked on both sources, since a mute that reached only the manager's own
  // source would leave the scene's extra music audible.
  sound.MuteBackgroundSource(true);
  EXPECT_TRUE(background.mute);
  EXPECT_TRUE(extra.mute);
  sound.MuteBackgroundSource(false);
  EXPECT_FALSE(background.mute);
  EXPECT_FALSE(extra.mute);

  sound.AdjustBackgroundVolume(0.15f);
  EXPECT_FLOAT_EQ(background.volume, 0.15f);
  EXPECT_FLOAT_EQ(extra.volume, 0.15f);
  EXPECT_FLOAT_EQ(sound.eatSource->volume, kEffectsVolume) << "music volume leaves the effects";
}

// [SECTION] Effects volume

TEST_F(SoundManagerTest, ApplyVolumeSendsTheStoredEffectsVolumeToSubscribersAndEffectSources) {
  h.Step();
  GameObject& creature = GameObject::Create("Creature");
  AudioSource& growl = creature.AddComponent<AudioSource>();
  sound.AdjustVolume.Add([&growl](float v) { growl.volume = v; }, &growl);
  std::vector<float> heard;
  // This second subscriber records each value it receives, so the comparison below also proves
  // that ApplyVolume notifies exactly once.
  sound.AdjustVolume.Add([&heard](float v) { heard.push_back(v); });

  // Storing a volume does not push it to anything. Sources that already exist keep the old value
  // until ApplyVolume reads the stored one and passes it on.
  Controller::SetSFXValue(0.25f);
  EXPECT_FLOAT_EQ(sound.eatSource->volume, kEffectsVolume) << "nothing changes until applied";
  sound.ApplyVolume();

  EXPECT_EQ(heard, std::vector<float>{0.25f});
  EXPECT_FLOAT_EQ(growl.volume, 0.25f);
  for (const EffectSlot& row : EffectSlots()) EXPECT_FLOAT_EQ((sound.*row.source)->volume, 0.25f);
  // Music has its own setting, so it must still be at 0.4 after the effects have gone to 0.25.
  EXPECT_FLOAT_EQ(sound.backgroundSource->volume, kMusicVolume);
  EXPECT_FLOAT_EQ(extra.volume, kMusicVolume);
}

// [SECTION] Persistent sounds

TEST_F(SoundManagerTest, EachPersistentSoundPlaysItsOwnSource) {
  h.Step();
  // Persistent sounds reuse the sources made by Start, so the number of sources must be the same
  // after all of them have played.
  const size_t before = CameraSources().size();
  for (const PersistentRow& row : kPersistent) {
    SCOPED_TRACE(row.name);
    AudioSource& source = *(sound.*row.source);
    // If an earlier row had started this source by mistake, this check would fail before the row's
    // own call could hide it.
    ASSERT_FALSE(source.isPlaying());
    std::invoke(row.play, sound);
    EXPECT_TRUE(source.isPlaying());
  }
  EXPECT_EQ(CameraSources().size(), before);
}

TEST_F(SoundManagerTest, DrinkSoundLoopsUntilStopped) {
  h.Step();
  sound.PlayDrinkSound();
  // This is 1.25 seconds, past the second end of a half-second clip, so just a looping source can
  // still be playing.
  h.AdvanceReal(2.5 * kClipSeconds);
  EXPECT_TRUE(sound.drinkSource->isPlaying());
  sound.StopDrinkSound();
  EXPECT_FALSE(sound.drinkSource->isPlaying());
}

TEST_F(SoundManagerTest, TaskSoundTakesAGivenClipAndKeepsItWithoutOne) {
  h.Step();
  Clip quest = Tone("Quest7");
  sound.PlayTaskSound(quest);
  EXPECT_EQ(sound.taskSource->clip, quest);
  EXPECT_TRUE(sound.taskSource->isPlaying());
  // Stopped first, so that the playing check below depends on the second call and not on the
  // first.
  sound.taskSource->Stop();
  sound.PlayTaskSound(nullptr);
  EXPECT_EQ(sound.taskSource->clip, quest);
  EXPECT_TRUE(sound.taskSource->isPlaying());
}

TEST_F(SoundManagerTest, CallSoundFollowsTheStoredChoice) {
  h.Step();
  struct Case {
    int stored;
    size_t played;
  };
  // There are three clips, so 0 to 2 play as stored and anything else falls back to clip 0. An
  // index out of range must also log a problem, while a valid one logs none.
  for (Case c : {Case{2, 2}, Case{1, 1}, Case{0, 0}, Case{3, 0}, Case{-5, 0}, Case{1000, 0}}) {
    SCOPED_TRACE(c.stored);
    Controller::SetCallSoundIndex(c.stored);
    engine::test::LogCapture log;
    sound.PlayCallSound();
    EXPECT_EQ(sound.callSource->clip, sound.callClips[c.played]);
    EXPECT_TRUE(sound.callSource->isPlaying());
    EXPECT_EQ(log.Problems().empty(), c.stored >= 0 && c.stored < 3) << log.Problems();
  }

  // Stopped before the list is emptied, so that a playing source afterwards could come only from
  // the last call, which has no clip to choose.
  sound.callSource->Stop();
  sound.callClips.clear();
  engine::test::LogCapture log;
  sound.PlayCallSound();
  EXPECT_FALSE(sound.callSource->isPlaying());
}

// [SECTION] One-shots

TEST_F(SoundManagerTest, EachOneShotPlaysItsClipOnANewSourceAtTheEffectsVolume) {
  h.Step();
  size_t count = CameraSources().size();
  for (const TempRow& row : kTemporary) {
    SCOPED_TRACE(row.name);
    std::invoke(row.play, sound);
    AudioSource* s = TempSourceFor(sound.*row.clip);
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_FALSE(s->loop);
    EXPECT_FLOAT_EQ(s->volume, kEffectsVolume);
    // Each call must add exactly one source. No time passes inside the loop, so earlier ones,
    // though stopped, are still on the camera and are counted.
    EXPECT_EQ(CameraSources().size(), ++count);
    // Needed for the two rows that share a clip: without it, the second search could return the
    // source started by the first.
    s->Stop();
  }
  for (bool won : {true, false}) {
    sound.PlayMultiplayerGameOverSound(won);
    AudioSource* s = TempSourceFor(won ? sound.multiplayerWinClip : sound.multiplayerLoseClip);
    ASSERT_NE(s, nullptr) << won;
    EXPECT_TRUE(s->isPlaying());
    s->Stop();
  }
}

TEST_F(SoundManagerTest, OneShotTakesTheEffectsVolumeOfThatMomentAndGoesAfterItsClip) {
  h.Step();
  const size_t count = CameraSources().size();
  // Changed after Start, so 0.3 can reach the new source only if the volume is read when the sound
  // is played; the persistent sources still have 0.7.
  Controller::SetSFXValue(0.3f);
  Clip roar = Tone("Roar");
  sound.PlayCustomSound(roar);
  // Held as a Ref because the source is destroyed during the test; the Ref then tests false, where
  // a plain pointer would dangle.
  engine::Ref<AudioSource> temp = TempSourceFor(roar);
  ASSERT_TRUE(temp);
  EXPECT_FLOAT_EQ(temp->volume, 0.3f);

  // At 0.45 seconds the half-second clip is still playing. The next advance brings the total to
  // 0.55, and the source must be gone, not merely stopped.
  h.Advance(kClipSeconds - 0.05);
  ASSERT_TRUE(temp);
  EXPECT_TRUE(temp->isPlaying());
  h.Advance(0.1);
  EXPECT_FALSE(temp);
  EXPECT_EQ(CameraSources().size(), count);

  sound.PlayCustomSound(nullptr);
  sound.PlayTempSource(nullptr);
  EXPECT_EQ(CameraSources().size(), count) << "no clip, no source";
}

TEST_F(SoundManagerTest, GameWonLoopsForThreeClipLengthsThenGoes) {
  h.Step();
  sound.PlayGameWonSound();
  engine::Ref<AudioSource> win = sound.winSource;
  ASSERT_TRUE(win);
  EXPECT_TRUE(win->loop);
  EXPECT_FLOAT_EQ(win->volume, kEffectsVolume);

  // Three clip lengths are 1.5 seconds, so the source must still loop at 1.45 and be gone at 1.55.
  h.Advance(3 * kClipSeconds - 0.05);
  ASSERT_TRUE(win);
  EXPECT_TRUE(win->isPlaying()) << "still looping past one clip length";
  h.Advance(0.1);
  EXPECT_FALSE(win);
  // The manager's own reference must read as empty as well, so a later StopWinSound finds nothing
  // to stop.
  EXPECT_FALSE(sound.winSource);
}

TEST_F(SoundManagerTest, ASecondWinReplacesTheFirstAndDestroyingTheManagerEndsIt) {
  h.Step();
  sound.PlayGameWonSound();
  engine::Ref<AudioSource> first = sound.winSource;
  // The first win is now 1.0 second into its 1.5, so its delayed stop is still pending when the
  // second win starts.
  h.Advance(2 * kClipSeconds);
  sound.PlayGameWonSound();
  engine::Ref<AudioSource> second = sound.winSource;
  // Lets the removal of the first source take effect before the references are checked.
  h.Step();
  EXPECT_FALSE(first);
  ASSERT_TRUE(second);

  // The first win's stop would have fallen about half a second into this stretch. The second win
  // is due to end at 1.5 seconds of its own and has had about 1.0.
  h.Advance(2 * kClipSeconds);
  EXPECT_TRUE(second) << "the first win's stop was cancelled";

  // The second win still has close to half a second left, so its disappearance after one Step
  // comes from destroying the manager and not from its own timer.
  engine::Destroy(managerObject);
  h.Step();
  EXPECT_FALSE(second);
}

}  // namespace
}  // namespace game
