#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "game/core/constants.h"
#include "game/core/game_mode_type.h"
#include "game/core/magic_type.h"
#include "game/core/quest_item_types.h"

namespace game {

/// Every persistent record of the player's progress, the economy formulas and the kill records,
/// plus a few process-wide session values. Static only; the store is reached through `VelPrefs`.
class Controller {
 public:
  Controller() = delete;

  // Process-wide session values, never persisted; scene loads do not reset them.
  static inline GameModeType gameModeType = GameModeType::kOffline;
  /// Nothing changes it: every session is a normal one.
  static inline Constants::GameType gameType = Constants::kGameTypeNormal;
  static constexpr int32_t kFirstCutSceneStoryNumber = 14;
  /// Story cutscene the cutscene scene plays next.
  static inline int32_t cutSceneStoryNumber = kFirstCutSceneStoryNumber;
  static inline bool isInitialized = false;

  /// Adventure points needed per level.
  static constexpr int32_t kLevelIncrementScore = 1000;

  /// Once per process: starts the remote settings (then the rewarded-video service when they
  /// report completion; nothing waits for that) and writes the first-run values if needed.
  static void Init();
  /// True on the very first start: then the first-run values and the first-run marker are written
  /// together, so a store never holds the marker without them.
  static bool IsFirstRun();

  /// Runs `writes` as one change of the store: a purchase, a reward, a craft, the first-run values
  /// land whole or not at all, also when the program is killed halfway. Calls nest; reads inside
  /// see the writes at once.
  static void Together(const std::function<void()>& writes);

  static int32_t GetValue(std::string_view key);
  static void SetValue(std::string_view key, int32_t val);

  /// Volumes 0..1.
  static float GetMusicValue();
  static void SetMusicValue(float value);
  static float GetSFXValue();
  static void SetSFXValue(float value);
  /// Stores the volumes given, together; an absent one keeps its stored value.
  static void SetVolumes(std::optional<float> music, std::optional<float> sfx);

  /// Strength is the player's maximum health; attack its damage value.
  static int32_t GetStrength();
  static void SetStrength(int32_t value);
  static int32_t GetSpeed();
  static void SetSpeed(int32_t value);
  static int32_t GetStamina();
  static void SetStamina(int32_t value);
  static int32_t GetAttack();
  static void SetAttack(int32_t value);

  /// Prices in adventure points; each update doubles the price (0 becomes 100).
  static int32_t GetStrengthUpgradePrice();
  static void UpdateStrengthUpgradePrice();
  static int32_t GetStaminaUpgradePrice();
  static void UpdateStaminaUpgradePrice();
  static int32_t GetAttackUpgradePrice();
  static void UpdateAttackpgradePrice();

  /// Adventure points: the balance and the total ever earned.
  static int32_t GetCurrency();
  static int32_t GetTotalCurrency();
  /// Adds `units` to the balance; positive amounts also to the total, which never falls.
  static void UpdateCurrency(int32_t units);
  /// When the balance covers `price`: spends it and runs `grant` (the writes of what was bought)
  /// in one change of the store, and returns true. Otherwise changes nothing.
  static bool Purchase(int32_t price, const std::function<void()>& grant);
  /// 1 below 1000 total points, then one more per 1000.
  static int32_t GetLevel();

  /// Raise the stat by its step and double its upgrade price.
  static void UpdateStrength();
  static void UpdateStamina();
  static void UpdateAttack();
  /// The stat in upgrade-bar points; 10 once nine steps above the start.
  static int32_t GetStrengthPoints();
  static int32_t GetStaminaPoints();
  static int32_t GetAttackPoints();

  /// Magic charges; `n` may be negative.
  static int32_t GetInvincibilites();
  static void UpdateInvincibilites(int32_t n);
  static int32_t GetIceBalls();
  static void UpdateIceBalls(int32_t n);
  static int32_t GetFireballs();
  static void UpdateFireballs(int32_t n);
  static int32_t GetLightenings();
  static void UpdateLightenings(int32_t n);

  /// The stored quality when valid, else kQualityHigh.
  static Constants::Quality GetQuality();
  /// Applies the texture limit and shadow distance of `q`; an unknown `q` applies the highest
  /// quality and stores -1.
  static void SetQuality(int32_t q);

  static bool IsKeyUnlocked(KeyType type);
  static void UnlockKey(KeyType type);
  static bool IsChestUnlocked(ChestType type);
  static void UnlockChest(ChestType type);
  static bool IsBookUnlocked(BookType type);
  static void UnlockBook(BookType type);
  static bool IsGemUnlocked(GemType type);
  static void UnlockGem(GemType type);
  static bool IsPotionUnlocked(PotionType type);
  static void UnlockPotion(PotionType type);
  static bool IsOtherMagicItemUnlocked(OtherMagicItemType type);
  static void UnlockOtherMagicItem(OtherMagicItemType type);
  static bool IsMagicCrafted(MagicType type);
  static void CraftMagic(MagicType type);
  static bool IsTatooCrafted(int32_t tatoo);
  static void CraftTatoo(int32_t tatoo);
  static bool IsFamilyFriend(int32_t n);
  static void MakeFamilyFriend(int32_t n);
  static bool IsSpawnPointUnlocked(int32_t n);
  static void UnlockSpawnPoint(int32_t n);
  static bool IsTaskCompleted(int32_t n);
  static void CompleteTask(int32_t n);
  static bool IsMiniTaskCompleted(int32_t task, int32_t miniTask);
  static void CompleteMiniTask(int32_t task, int32_t miniTask);

  /// Character 0 is the player, 1.. the family members. Textures 0 and 1, tattoo 0 and call
  /// sound 0 are free: purchased without a record.
  static bool IsTexturePurchased(int32_t character, int32_t texture);
  static void PurchaseTexture(int32_t character, int32_t texture);
  static bool IsTatooPurchased(int32_t character, int32_t tatoo);
  static void PurchaseTatoo(int32_t character, int32_t tatoo);
  static bool IsCallSoundPurchased(int32_t index);
  static void PurchaseCallSound(int32_t index);
  static int32_t GetTextureIndex(int32_t character);
  static void SetTextureIndex(int32_t character, int32_t texture);
  static int32_t GetTatooIndex(int32_t character);
  static void SetTatooIndex(int32_t character, int32_t tatoo);
  static int32_t GetCallSoundIndex();
  static void SetCallSoundIndex(int32_t index);
  static std::string GetUserName();
  static void SetUserName(std::string_view name);

  /// Kill records. A record the store lacks is settled once from the legacy entries and written,
  /// so later calls answer from the store.
  static bool IsBossKilled(Constants::EnemyBossType type);
  static bool IsSuperBossKilled(Constants::EnemyBossType type);
  static bool IsEnemyClanKilled(int32_t n);
  static bool IsFamilyMemberKilled(int32_t n);
  /// Records clan `n` (1..4) killed; returns whether all clans are now defeated.
  static bool KillEnemyClan(int32_t n);
  static void KillFamilyMember(int32_t n);
  /// Records a boss or super boss of `type` defeated; returns whether every boss (or super boss)
  /// kind is now defeated.
  static bool KillBoss(Constants::EnemyBossType type);
  static bool KillSuperBoss(Constants::EnemyBossType type);
  static void ResetEnemyClan(int32_t n);
  static void ResetBoss(Constants::EnemyBossType type);
  static void ResetSuperBoss(Constants::EnemyBossType type);
  /// Clans 1..4, then the boss and super-boss record of every boss kind.
  static void ResetAllBosses();
  /// Stop at the first boss kind (ascending) that is neither killed nor ignored.
  static bool AreAllBossesDefeated();
  static bool AreAllSuperBossesDefeated();
  static bool AreAllEnemyClansDefeated();
  static bool IsIgnoreable(std::span<const Constants::EnemyBossType> ignoreTypes,
                           Constants::EnemyBossType checkType);

  /// Every family member counts as available: these are always true.
  static bool AreAllMatesFound();
  static bool IsFamilyMemberUnlocked(int32_t n);
  static bool UnlockFamilyMember(int32_t n);
  static bool CanAddRandomBosses();

  /// Rotating indices: each returns the value before advancing it.
  static int32_t GetWiseIndex(int32_t maxCount);
  static int32_t GetStartClipIndex(int32_t maxClips);
  /// Cycles 0, 1, 2.
  static int32_t GetAttackClipIndex();
  /// Time-of-day preset 0..3.
  static int32_t GetDayTimeValue();
  static void SetDayTimeValue();
  static int32_t GetBackgroundMusicIndex();
  static void SetBackgroundMusicIndex(int32_t index);

  /// Adventure points for one watched rewarded video.
  static int32_t GetRewardVideoValue();
  static Constants::GameType GetGameType();

  /// Restores the session values of a fresh process.
  static void ResetForTests();
};

}  // namespace game
