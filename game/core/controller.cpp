/*
 * Turns questions about saved progress into reads and writes of single values in the preference
 * store, each under a fixed text key or a prefix followed by a number or an enumerator name.
 * Progress is not cached here, so a getter sees the latest write. Integers and strings go through
 * VelPrefs, volumes straight to the active store, and changes that must land together are wrapped
 * in Together. Kill queries can also write, because they settle a missing record from its legacy
 * entry. Init has to run before stats and prices are used, since it seeds them on the first start;
 * the session values live in memory only.
 */
#include "game/core/controller.h"

#include <algorithm>
#include <array>
#include <limits>
#include <string>

#include "engine/core/runtime.h"
#include "engine/platform/quality_settings.h"
#include "engine/platform/remote_settings.h"
#include "engine/platform/rewarded_video.h"
#include "engine/prefs/preference_store.h"
#include "game/core/old_hash_extension.h"
#include "game/core/vel_prefs.h"

namespace game {
namespace {

// [SECTION] Keys and markers: the saved format; never change a text.
constexpr std::string_view kMusicKey = "Music";
constexpr std::string_view kSfxKey = "SFX";
constexpr std::string_view kQualityKey = "qkla-2eowpq";
constexpr std::string_view kStrengthKey = "Sqwedas";
constexpr std::string_view kSpeedKey = "Spdddasdsadas";
constexpr std::string_view kStaminaKey = "St;sadlwpadoasp";
constexpr std::string_view kAttackKey = "AKldkasldkasldkwlke";
constexpr std::string_view kStrengthPriceKey = "Spdasl;dsalksadkl";
constexpr std::string_view kStaminaPriceKey = "Sm;dsalksadkl";
constexpr std::string_view kAttackPriceKey = "AGDLalsk-popo";
constexpr std::string_view kCurrencyKey = "Mlksdlasksalklk";
constexpr std::string_view kTotalCurrencyKey = "Tkasldasjdasj";
constexpr std::string_view kInvincibilitiesKey = "IKLdksaldksaldkasldkaslk";
constexpr std::string_view kIceBallsKey = "HKLksllIKLdksaldksaldkasldkaslk";
constexpr std::string_view kFireballsKey = "FBLksldsklIKLdksaldksaldkasldkaslk";
constexpr std::string_view kLighteningsKey = "LKVKLVBBBIKLdksaldksaldkasldkaslk";
constexpr std::string_view kFirstRunKey = "Frjasdksajdaskjkj";
constexpr std::string_view kFirstRunMarker = "asdlsdkasdsa";

constexpr std::string_view kMagicPrefix = "magicKey_";
constexpr std::string_view kTatooCraftPrefix = "tatooCraftKey_";
constexpr std::string_view kKeyPrefix = "keyKey_";
constexpr std::string_view kChestPrefix = "chestKey_";
constexpr std::string_view kBookPrefix = "BKlfkslkdapodpoeqpwewoi_";
constexpr std::string_view kGemPrefix = "gemKey_";
constexpr std::string_view kPotionPrefix = "potionKey_";
constexpr std::string_view kOtherMagicItemPrefix = "otherMagicItemKey_";
constexpr std::string_view kFamilyFriendPrefix = "FLKasdpwpwoeop_";
constexpr std::string_view kSpawnPointPrefix = "spawnPointKey_";
constexpr std::string_view kTaskPrefix = "TKldkaskdlskeowqpop-0-";
constexpr std::string_view kMiniTaskPrefix = "MTKldkaskdlskeowqpop-0-";

// The prefix plus a character number holds the texture chosen for that character; the same text
// plus "_" and a texture number holds a purchase record. The tattoo prefix below and the call
// sound key follow the same pattern, so one text serves two kinds of record.
constexpr std::string_view kTexturePrefix = "tuskdlasdklsa_";
constexpr std::string_view kTatooIndexPrefix = "tatooIndexKey_";
constexpr std::string_view kCallSoundKey = "cSldksalksdalk";
constexpr std::string_view kUserNameKey = "NKJDkasdoasidqwowioi";

constexpr std::string_view kBossPrefix = "BKDLKas2oepweqwe@@!#@!#_";
constexpr std::string_view kSuperBossPrefix = "SBKDLKao2pe12op21pwqoeqqWEQWOpoppo_";
constexpr std::string_view kEnemyClanPrefix = "ECLdklasdklakalsdklasdkasldkl";
constexpr std::string_view kFamilyMemberKilledPrefix = "fDDLKSalsdalsk";

constexpr std::string_view kWiseIndexKey = "WMKSDaspdoa-0-0-";
constexpr std::string_view kStartClipKey = "SCKLskdalsk";
constexpr std::string_view kAttackClipKey = "ACLKasldkldksl";
constexpr std::string_view kDayTimeKey = "dVellwadjkasjaskjd";
constexpr std::string_view kBackgroundMusicKey = "backgounrMusicIndexKey";
constexpr std::string_view kRandomBossesKey = "canAddRandomBosses";

// The readers below test these records for non-zero only, so the exact marker makes no difference
// to them. Changing a marker would leave old saves readable but give the store a mix of values.
constexpr int32_t kMarkerSet = 1212;   // unlocked, crafted, purchased, befriended
constexpr int32_t kMarkerDone = 1234;  // task or mini-task completed
constexpr int32_t kMarkerKilled = -1;
// Written over a kill record instead of removing it: a record that is present with 0 means
// "alive", while a missing one sends the kill queries to the legacy entry.
constexpr int32_t kMarkerReset = 0;

// [SECTION] Economy
constexpr int32_t kStartStrength = 325;
// Upgrade-bar points are not saved but computed from the stored stat with these start and step
// values. Changing either one shifts the points shown for existing saves, whose stats were built
// with the present numbers.
constexpr int32_t kStrengthStep = 20;
constexpr int32_t kStartSpeed = 10;
constexpr int32_t kStartStamina = 10;
constexpr int32_t kStaminaStep = 2;
constexpr int32_t kStartAttack = 70;
constexpr int32_t kAttackStep = 10;
constexpr int32_t kFirstUpgradePrice = 100;
constexpr int32_t kMaxPoints = 10;
constexpr int32_t kRewardVideoValue = 500;
constexpr int32_t kClanCount = 4;
constexpr int32_t kAttackClipCount = 3;
constexpr int32_t kDayTimeCount = 4;

// Kinds that need not be killed for the "all defeated" answers. Their own kills are still recorded
// and can be queried one by one.
constexpr std::array<Constants::EnemyBossType, 2> kIgnoredBosses = {Constants::kBossRhinoBeetle,
                                                                    Constants::kEnemyButterFly};

// Shadow distance in world units per quality; the texture limit is the quality value itself
// (0 = full-size textures, each step halves them).
constexpr std::array<float, 3> kShadowDistances = {50.f, 25.f, 0.f};
// What else each quality costs: how coarse far meshes may be drawn (pixels of error), how far
// meshes are drawn (world units) and the share of grass.
constexpr std::array<float, 3> kLodBiases = {1.f, 2.f, 4.f};
// Like the other quality tables, this is indexed by the quality value, 0 to 2, so a new quality
// needs an entry in each of them.
constexpr std::array<float, 3> kDrawDistances = {1000.f, 400.f, 250.f};
constexpr std::array<float, 3> kGrassDensities = {1.f, 0.6f, 0.35f};
// Whether the ground and the water are shaded the cheaper way.
constexpr std::array<bool, 3> kSimpleSurfaces = {false, false, true};

std::string Key(std::string_view prefix, int32_t n) {
  return std::string(prefix).append(std::to_string(n));
}

// Joins prefix, a, separator and b in that order: "p_", 2, "_", 5 gives "p_2_5". The separator
// keeps such a key apart from the one-number key of the same prefix: without it, character 1 with
// texture 2 would share the key of character 12.
std::string Key(std::string_view prefix, int32_t a, std::string_view separator, int32_t b) {
  return Key(prefix, a).append(separator).append(std::to_string(b));
}

// Appends the enumerator's name, not its number, so kBossBee ends the key with "kBossBee". A value
// outside the enumeration has an empty name and yields the bare prefix.
std::string BossKey(std::string_view prefix, Constants::EnemyBossType type) {
  return std::string(prefix).append(Constants::BossTypeName(type));
}

bool IsSet(std::string_view key) { return VelPrefs::GetInt(key) != 0; }

void Add(std::string_view key, int32_t n) {
  // Summed in 64 bits because the int32 addition could overflow, which is undefined behaviour for
  // signed integers. The result then stops at the int32 limits instead of wrapping, so a huge
  // balance cannot turn negative.
  const int64_t sum = int64_t{VelPrefs::GetInt(key)} + n;
  VelPrefs::SetInt(
      key, static_cast<int32_t>(std::clamp<int64_t>(sum, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max())));
}

void DoublePrice(std::string_view key) {
  const int32_t price = VelPrefs::GetInt(key);
  // Doubling 0 would stay 0, so a price of 0 becomes 100 instead. That is how the first run sets
  // the opening price; later calls give 200, 400, 800 and so on, held at the int32 maximum.
  VelPrefs::SetInt(key, price == 0 ? kFirstUpgradePrice
                                   : static_cast<int32_t>(std::min<int64_t>(
                                         int64_t{price} * 2, std::numeric_limits<int32_t>::max())));
}

// Counts whole steps above the start, with the start itself as point 1. For strength (start 325,
// step 20), 325 gives 1, 345 gives 2, 485 gives 9 and 505 gives 10. Further upgrades keep raising
// the stat while the points stay at 10.
int32_t Points(int32_t value, int32_t start, int32_t step) {
  const int32_t q = (value - start) / step;
  return q >= kMaxPoints - 1 ? kMaxPoints : q + 1;
}

// Wraps to 0 once w + 1 would exceed maxCount - 1.
int32_t AdvanceIndex(std::string_view key, int32_t maxCount) {
  // The caller gets the stored index and the next one is saved for the following call. With
  // maxCount 3 successive calls return 0, 1, 2, 0; with maxCount 1 or less the saved index is
  // always 0. The returned index was bounded by the maxCount of the call that saved it, not by the
  // present one.
  const int32_t w = VelPrefs::GetInt(key);
  VelPrefs::SetInt(key, w + 1 > maxCount - 1 ? 0 : w + 1);
  return w;
}

// A boss or super-boss record the store lacks is settled from the legacy key: the record key
// followed by the earlier version's hash of it.
bool IsBossRecordKilled(std::string_view prefix, Constants::EnemyBossType type) {
  const std::string key = BossKey(prefix, type);
  engine::PreferenceStore& store = engine::ActivePreferenceStore();
  // Presence decides, not value: a record of 0 is a settled "not killed" and must not fall through
  // to the legacy entry. This relies on the store and VelPrefs reaching the same entry under the
  // same key.
  if (store.HasKey(key)) return VelPrefs::GetInt(key) != 0;
  const std::string legacyKey = key + std::to_string(OldHashExtension::GetOldHashCode(key));
  // Only the existence of the legacy entry counts; its value is not read. The answer is then
  // written under the present key, as -1 or 0, so the hash is needed once per record.
  const bool found = VelPrefs::ContainsKey(legacyKey);
  store.SetInt(key, found ? kMarkerKilled : kMarkerReset);
  return found;
}

// A clan or family-member record the store lacks is migrated from the legacy key: the prefix,
// the earlier version's hash of the prefix, then n twice.
bool IsNumberedRecordKilled(std::string_view prefix, int32_t n) {
  const std::string key = Key(prefix, n);
  engine::PreferenceStore& store = engine::ActivePreferenceStore();
  if (store.HasKey(key)) return VelPrefs::GetInt(key) != 0;
  const std::string number = std::to_string(n);
  // Unlike the boss records, the hash here covers the prefix alone and not the whole key. For n =
  // 3 the legacy key is the prefix, its hash and then "33". The layout has to stay exactly so, or
  // earlier kills are no longer found.
  const std::string legacyKey =
      std::string(prefix)
          .append(std::to_string(OldHashExtension::GetOldHashCode(prefix)))
          .append(number)
          .append(number);
  // Here the legacy value itself is carried over, so a migrated kill may hold a non-zero number
  // other than -1. Readers must therefore compare with 0 and not with the killed marker.
  const int32_t value = VelPrefs::GetInt(legacyKey);
  store.SetInt(key, value);
  return value != 0;
}

template <class KilledFn>
bool AllBossKindsDefeated(KilledFn isKilled) {
  for (Constants::EnemyBossType type : Constants::AllBossTypes()) {
    // Asked before the exemptions are checked, so a missing record of an exempt kind is settled
    // too. The walk ends at the first kind that is still alive, and later kinds are not queried in
    // that call. Seven of the ten kinds must be killed for a true result: all but kBossNone and
    // the two ignored ones.
    const bool killed = isKilled(type);
    if (killed || type == Constants::kBossNone || Controller::IsIgnoreable(kIgnoredBosses, type)) {
      continue;
    }
    return false;
  }
  return true;
}

// The initialiser is run for its side effect: it registers the reset of the session values during
// static initialisation, without a call from elsewhere in this code. Nothing reads the constant
// itself, hence the attribute.
[[maybe_unused]] const bool kResetRegistered = [] {
  engine::ProcessState::Register(&Controller::ResetForTests);
  return true;
}();

}  // namespace

// [SECTION] Start-up

void Controller::Init() {
  if (isInitialized) return;
  // Set before the services start, so a further call made while they are starting returns at once
  // and does not start them twice.
  isInitialized = true;
  // Reads the services active when completion is reported; if it never is, ads stay off.
  engine::ActiveRemoteSettings().Initialize([] {
    const engine::RemoteSettings& settings = engine::ActiveRemoteSettings();
    engine::ActiveRewardedVideo().Initialize(
        engine::AdNetworksFromSettings(settings),
        settings.GetBool(engine::RemoteSettings::kAdTestModeKey, true));
  });
  // Called for its writes; the result is not needed here. It does not wait for the remote
  // settings, so stats and prices are in place when Init returns even if completion is never
  // reported.
  IsFirstRun();
}

bool Controller::IsFirstRun() {
  // Any non-empty text counts as the marker; its content is not compared.
  if (!VelPrefs::GetString(kFirstRunKey).empty()) return false;
  // One transaction, marker last: an interrupted first run leaves no marker and runs again.
  Together([] {
    SetStrength(kStartStrength);
    SetSpeed(kStartSpeed);
    SetStamina(kStartStamina);
    SetAttack(kStartAttack);
    // The three price updates rely on the stored prices still being 0, which turns them into 100.
    // Were an interrupted first run to leave its prices behind, the repeat would double them to
    // 200; the shared transaction prevents that.
    UpdateStrengthUpgradePrice();
    UpdateStaminaUpgradePrice();
    UpdateAttackpgradePrice();
    SetMusicValue(1.f);
    SetSFXValue(1.f);
    VelPrefs::SetString(kFirstRunKey, kFirstRunMarker);
  });
  return true;
}

void Controller::Together(const std::function<void()>& writes) {
  engine::ActivePreferenceStore().Atomically(writes);
}

void Controller::SetVolumes(std::optional<float> music, std::optional<float> sfx) {
  Together([&] {
    // Tests whether a volume was given, not whether it is non-zero, so a volume of 0 is stored
    // like any other.
    if (music) SetMusicValue(*music);
    if (sfx) SetSFXValue(*sfx);
  });
}

int32_t Controller::GetValue(std::string_view key) { return VelPrefs::GetInt(key); }
void Controller::SetValue(std::string_view key, int32_t val) { VelPrefs::SetInt(key, val); }

// [SECTION] Settings and economy

float Controller::GetMusicValue() { return engine::ActivePreferenceStore().GetFloat(kMusicKey); }
void Controller::SetMusicValue(float value) {
  engine::ActivePreferenceStore().SetFloat(kMusicKey, value);
}
float Controller::GetSFXValue() { return engine::ActivePreferenceStore().GetFloat(kSfxKey); }
void Controller::SetSFXValue(float value) {
  engine::ActivePreferenceStore().SetFloat(kSfxKey, value);
}

int32_t Controller::GetStrength() { return GetValue(kStrengthKey); }
void Controller::SetStrength(int32_t value) { SetValue(kStrengthKey, value); }
int32_t Controller::GetSpeed() { return GetValue(kSpeedKey); }
void Controller::SetSpeed(int32_t value) { SetValue(kSpeedKey, value); }
int32_t Controller::GetStamina() { return GetValue(kStaminaKey); }
void Controller::SetStamina(int32_t value) { SetValue(kStaminaKey, value); }
int32_t Controller::GetAttack() { return GetValue(kAttackKey); }
void Controller::SetAttack(int32_t value) { SetValue(kAttackKey, value); }

int32_t Controller::GetStrengthUpgradePrice() { return GetValue(kStrengthPriceKey); }
void Controller::UpdateStrengthUpgradePrice() { DoublePrice(kStrengthPriceKey); }
int32_t Controller::GetStaminaUpgradePrice() { return GetValue(kStaminaPriceKey); }
void Controller::UpdateStaminaUpgradePrice() { DoublePrice(kStaminaPriceKey); }
int32_t Controller::GetAttackUpgradePrice() { return GetValue(kAttackPriceKey); }
void Controller::UpdateAttackpgradePrice() { DoublePrice(kAttackPriceKey); }

int32_t Controller::GetCurrency() { return GetValue(kCurrencyKey); }
int32_t Controller::GetTotalCurrency() { return GetValue(kTotalCurrencyKey); }

void Controller::UpdateCurrency(int32_t units) {
  Together([units] {
    Add(kCurrencyKey, units);
    // Spending leaves the total alone, and the level is computed from the total, so buying
    // something never lowers the level. Adding 500 raises both numbers; a following -200 lowers
    // the balance only. The balance is not checked here; Purchase does that.
    if (units > 0) Add(kTotalCurrencyKey, units);
  });
}

bool Controller::Purchase(int32_t price, const std::function<void()>& grant) {
  bool paid = false;
  Together([&] {
    // Checked inside the transaction, so the balance that is compared is the one that is then
    // reduced. A balance equal to the price is enough.
    if (GetCurrency() < price) return;
    UpdateCurrency(-price);
    // The writes of grant join the surrounding transaction, even when they use Together
    // themselves, so points are not lost without the goods or goods given without payment. An
    // empty grant is allowed and just spends the points.
    if (grant) grant();
    paid = true;
  });
  return paid;
}

int32_t Controller::GetLevel() {
  const int32_t total = GetTotalCurrency();
  // For example, 999 total points give level 1, 1000 give level 2 and 2500 give level 3.
  return total < kLevelIncrementScore ? 1 : total / kLevelIncrementScore + 1;
}

void Controller::UpdateStrength() {
  // Stat and price move in one transaction, so an upgrade cannot be saved with its old price. No
  // points are spent here or in the two functions below; payment is a separate step, as in
  // Purchase.
  Together([] {
    Add(kStrengthKey, kStrengthStep);
    UpdateStrengthUpgradePrice();
  });
}
void Controller::UpdateStamina() {
  Together([] {
    Add(kStaminaKey, kStaminaStep);
    UpdateStaminaUpgradePrice();
  });
}
void Controller::UpdateAttack() {
  Together([] {
    Add(kAttackKey, kAttackStep);
    UpdateAttackpgradePrice();
  });
}

int32_t Controller::GetStrengthPoints() {
  return Points(GetStrength(), kStartStrength, kStrengthStep);
}
int32_t Controller::GetStaminaPoints() { return Points(GetStamina(), kStartStamina, kStaminaStep); }
int32_t Controller::GetAttackPoints() { return Points(GetAttack(), kStartAttack, kAttackStep); }

int32_t Controller::GetInvincibilites() { return GetValue(kInvincibilitiesKey); }
// As with the other charges below, n is added as it is, and a negative n uses charges up. The only
// limit is the int32 range in Add, so checking that enough charges are left belongs to the caller.
void Controller::UpdateInvincibilites(int32_t n) { Add(kInvincibilitiesKey, n); }
int32_t Controller::GetIceBalls() { return GetValue(kIceBallsKey); }
void Controller::UpdateIceBalls(int32_t n) { Add(kIceBallsKey, n); }
int32_t Controller::GetFireballs() { return GetValue(kFireballsKey); }
void Controller::UpdateFireballs(int32_t n) { Add(kFireballsKey, n); }
int32_t Controller::GetLightenings() { return GetValue(kLighteningsKey); }
void Controller::UpdateLightenings(int32_t n) { Add(kLighteningsKey, n); }

Constants::Quality Controller::GetQuality() {
  const int32_t stored = GetValue(kQualityKey);
  // Guards against stored numbers that are no quality, including the -1 that SetQuality writes for
  // an unknown request. This only reads: the settings of the engine change when SetQuality is
  // called.
  if (stored >= Constants::kQualityHigh && stored <= Constants::kQualityLow) {
    return static_cast<Constants::Quality>(stored);
  }
  return Constants::kQualityHigh;
}

void Controller::SetQuality(int32_t q) {
  const bool known = q >= Constants::kQualityHigh && q <= Constants::kQualityLow;
  // Keeps the index within the three-entry tables below. A request of 7, for instance, is applied
  // as 0 with shadows at 50 units, while -1 is stored, which GetQuality reads back as the highest
  // quality.
  const int32_t applied = known ? q : Constants::kQualityHigh;
  engine::QualitySettings::masterTextureLimit = applied;
  engine::QualitySettings::shadowDistance = kShadowDistances[static_cast<std::size_t>(applied)];
  engine::QualitySettings::lodBias = kLodBiases[static_cast<std::size_t>(applied)];
  engine::QualitySettings::drawDistance = kDrawDistances[static_cast<std::size_t>(applied)];
  engine::QualitySettings::grassDensity = kGrassDensities[static_cast<std::size_t>(applied)];
  engine::QualitySettings::simpleSurfaces = kSimpleSurfaces[static_cast<std::size_t>(applied)];
  SetValue(kQualityKey, known ? q : -1);
}

// [SECTION] Quest, collection and appearance records

bool Controller::IsKeyUnlocked(KeyType type) {
  return IsSet(Key(kKeyPrefix, static_cast<int32_t>(type)));
}
void Controller::UnlockKey(KeyType type) {
  SetValue(Key(kKeyPrefix, static_cast<int32_t>(type)), kMarkerSet);
}
bool Controller::IsChestUnlocked(ChestType type) {
  return IsSet(Key(kChestPrefix, static_cast<int32_t>(type)));
}
void Controller::UnlockChest(ChestType type) {
  SetValue(Key(kChestPrefix, static_cast<int32_t>(type)), kMarkerSet);
}
bool Controller::IsBookUnlocked(BookType type) {
  return IsSet(Key(kBookPrefix, static_cast<int32_t>(type)));
}
void Controller::UnlockBook(BookType type) {
  SetValue(Key(kBookPrefix, static_cast<int32_t>(type)), kMarkerSet);
}
bool Controller::IsGemUnlocked(GemType type) {
  return IsSet(Key(kGemPrefix, static_cast<int32_t>(type)));
}
void Controller::UnlockGem(GemType type) {
  SetValue(Key(kGemPrefix, static_cast<int32_t>(type)), kMarkerSet);
}
bool Controller::IsPotionUnlocked(PotionType type) {
  return IsSet(Key(kPotionPrefix, static_cast<int32_t>(type)));
}
void Controller::UnlockPotion(PotionType type) {
  SetValue(Key(kPotionPrefix, static_cast<int32_t>(type)), kMarkerSet);
}
bool Controller::IsOtherMagicItemUnlocked(OtherMagicItemType type) {
  return IsSet(Key(kOtherMagicItemPrefix, static_cast<int32_t>(type)));
}
void Controller::UnlockOtherMagicItem(OtherMagicItemType type) {
  SetValue(Key(kOtherMagicItemPrefix, static_cast<int32_t>(type)), kMarkerSet);
}
bool Controller::IsMagicCrafted(MagicType type) {
  return IsSet(Key(kMagicPrefix, static_cast<int32_t>(type)));
}
void Controller::CraftMagic(MagicType type) {
  SetValue(Key(kMagicPrefix, static_cast<int32_t>(type)), kMarkerSet);
}
bool Controller::IsTatooCrafted(int32_t tatoo) { return IsSet(Key(kTatooCraftPrefix, tatoo)); }
void Controller::CraftTatoo(int32_t tatoo) { SetValue(Key(kTatooCraftPrefix, tatoo), kMarkerSet); }
bool Controller::IsFamilyFriend(int32_t n) { return IsSet(Key(kFamilyFriendPrefix, n)); }
void Controller::MakeFamilyFriend(int32_t n) { SetValue(Key(kFamilyFriendPrefix, n), kMarkerSet); }
bool Controller::IsSpawnPointUnlocked(int32_t n) { return IsSet(Key(kSpawnPointPrefix, n)); }
void Controller::UnlockSpawnPoint(int32_t n) { SetValue(Key(kSpawnPointPrefix, n), kMarkerSet); }
bool Controller::IsTaskCompleted(int32_t n) { return IsSet(Key(kTaskPrefix, n)); }
void Controller::CompleteTask(int32_t n) { SetValue(Key(kTaskPrefix, n), kMarkerDone); }
bool Controller::IsMiniTaskCompleted(int32_t task, int32_t miniTask) {
  return IsSet(Key(kMiniTaskPrefix, task, "", miniTask));
}
void Controller::CompleteMiniTask(int32_t task, int32_t miniTask) {
  SetValue(Key(kMiniTaskPrefix, task, "", miniTask), kMarkerDone);
}

bool Controller::IsTexturePurchased(int32_t character, int32_t texture) {
  // The free textures are answered before the store is asked, so they need no record and their
  // purchase state cannot be lost with the save.
  return texture == 0 || texture == 1 || IsSet(Key(kTexturePrefix, character, "_", texture));
}
void Controller::PurchaseTexture(int32_t character, int32_t texture) {
  SetValue(Key(kTexturePrefix, character, "_", texture), kMarkerSet);
}
bool Controller::IsTatooPurchased(int32_t character, int32_t tatoo) {
  return tatoo == 0 || IsSet(Key(kTatooIndexPrefix, character, "_", tatoo));
}
void Controller::PurchaseTatoo(int32_t character, int32_t tatoo) {
  SetValue(Key(kTatooIndexPrefix, character, "_", tatoo), kMarkerSet);
}
bool Controller::IsCallSoundPurchased(int32_t index) {
  // The added "_" separates purchase records from the bare key, which holds the index of the
  // chosen call sound.
  return index == 0 || IsSet(Key(std::string(kCallSoundKey) + "_", index));
}
void Controller::PurchaseCallSound(int32_t index) {
  SetValue(Key(std::string(kCallSoundKey) + "_", index), kMarkerSet);
}
int32_t Controller::GetTextureIndex(int32_t character) {
  return GetValue(Key(kTexturePrefix, character));
}
void Controller::SetTextureIndex(int32_t character, int32_t texture) {
  SetValue(Key(kTexturePrefix, character), texture);
}
int32_t Controller::GetTatooIndex(int32_t character) {
  return GetValue(Key(kTatooIndexPrefix, character));
}
void Controller::SetTatooIndex(int32_t character, int32_t tatoo) {
  SetValue(Key(kTatooIndexPrefix, character), tatoo);
}
int32_t Controller::GetCallSoundIndex() { return GetValue(kCallSoundKey); }
void Controller::SetCallSoundIndex(int32_t index) { SetValue(kCallSoundKey, index); }
std::string Controller::GetUserName() { return VelPrefs::GetString(kUserNameKey); }
void Controller::SetUserName(std::string_view name) { VelPrefs::SetString(kUserNameKey, name); }

// [SECTION] Kill records

bool Controller::IsBossKilled(Constants::EnemyBossType type) {
  return IsBossRecordKilled(kBossPrefix, type);
}
bool Controller::IsSuperBossKilled(Constants::EnemyBossType type) {
  return IsBossRecordKilled(kSuperBossPrefix, type);
}
bool Controller::IsEnemyClanKilled(int32_t n) {
  return IsNumberedRecordKilled(kEnemyClanPrefix, n);
}
bool Controller::IsFamilyMemberKilled(int32_t n) {
  return IsNumberedRecordKilled(kFamilyMemberKilledPrefix, n);
}

bool Controller::KillEnemyClan(int32_t n) {
  // The query comes first because it may settle the record from the legacy entry; a clan already
  // killed is then not written again. The return value describes all clans 1 to 4, so repeating a
  // kill after the last clan still returns true. A number outside that range is recorded but has
  // no part in the answer.
  if (!IsEnemyClanKilled(n)) SetValue(Key(kEnemyClanPrefix, n), kMarkerKilled);
  return AreAllEnemyClansDefeated();
}

void Controller::KillFamilyMember(int32_t n) {
  if (!IsFamilyMemberKilled(n)) SetValue(Key(kFamilyMemberKilledPrefix, n), kMarkerKilled);
}

bool Controller::KillBoss(Constants::EnemyBossType type) {
  // kBossNone never gets a kill record here, yet the call still reports whether all bosses are
  // defeated. KillSuperBoss works the same way on its own set of records.
  if (type != Constants::kBossNone && !IsBossKilled(type)) {
    SetValue(BossKey(kBossPrefix, type), kMarkerKilled);
  }
  return AreAllBossesDefeated();
}

bool Controller::KillSuperBoss(Constants::EnemyBossType type) {
  if (type != Constants::kBossNone && !IsSuperBossKilled(type)) {
    SetValue(BossKey(kSuperBossPrefix, type), kMarkerKilled);
  }
  return AreAllSuperBossesDefeated();
}

// Writing 0 keeps the record present, so a kill in the legacy entry cannot come back. Deleting the
// key would make the next query settle it from that entry again.
void Controller::ResetEnemyClan(int32_t n) { SetValue(Key(kEnemyClanPrefix, n), kMarkerReset); }
void Controller::ResetBoss(Constants::EnemyBossType type) {
  SetValue(BossKey(kBossPrefix, type), kMarkerReset);
}
void Controller::ResetSuperBoss(Constants::EnemyBossType type) {
  SetValue(BossKey(kSuperBossPrefix, type), kMarkerReset);
}

void Controller::ResetAllBosses() {
  // One transaction, so an interruption cannot leave some bosses reset and others still killed.
  // Family-member kill records are not touched.
  Together([] {
    for (int32_t n = 1; n <= kClanCount; ++n) ResetEnemyClan(n);
    for (Constants::EnemyBossType type : Constants::AllBossTypes()) {
      ResetBoss(type);
      ResetSuperBoss(type);
    }
  });
}

bool Controller::AreAllBossesDefeated() { return AllBossKindsDefeated(IsBossKilled); }
bool Controller::AreAllSuperBossesDefeated() { return AllBossKindsDefeated(IsSuperBossKilled); }

bool Controller::AreAllEnemyClansDefeated() {
  for (int32_t n = 1; n <= kClanCount; ++n) {
    if (!IsEnemyClanKilled(n)) return false;
  }
  return true;
}

bool Controller::IsIgnoreable(std::span<const Constants::EnemyBossType> ignoreTypes,
                              Constants::EnemyBossType checkType) {
  // A plain search; an empty list ignores nothing.
  return std::find(ignoreTypes.begin(), ignoreTypes.end(), checkType) != ignoreTypes.end();
}

bool Controller::AreAllMatesFound() { return true; }
bool Controller::IsFamilyMemberUnlocked(int32_t /*n*/) { return true; }
bool Controller::UnlockFamilyMember(int32_t /*n*/) { return true; }
bool Controller::CanAddRandomBosses() { return IsSet(kRandomBossesKey); }

// [SECTION] Rotating indices

int32_t Controller::GetWiseIndex(int32_t maxCount) { return AdvanceIndex(kWiseIndexKey, maxCount); }
int32_t Controller::GetStartClipIndex(int32_t maxClips) {
  return AdvanceIndex(kStartClipKey, maxClips);
}

int32_t Controller::GetAttackClipIndex() {
  const int32_t a = GetValue(kAttackClipKey);
  // The same rotation as AdvanceIndex with a fixed count of 3: a stored 2 is returned and 0 is
  // saved for the next call.
  SetValue(kAttackClipKey, a + 1 >= kAttackClipCount ? 0 : a + 1);
  return a;
}

int32_t Controller::GetDayTimeValue() { return GetValue(kDayTimeKey); }

// Takes no value: it moves the stored preset one step on, and 3 is followed by 0. Reading and
// advancing are separate here, so GetDayTimeValue can be called repeatedly without changing the
// time of day.
void Controller::SetDayTimeValue() {
  const int32_t v = GetValue(kDayTimeKey);
  SetValue(kDayTimeKey, v + 1 >= kDayTimeCount ? 0 : v + 1);
}

int32_t Controller::GetBackgroundMusicIndex() { return GetValue(kBackgroundMusicKey); }
void Controller::SetBackgroundMusicIndex(int32_t index) { SetValue(kBackgroundMusicKey, index); }

int32_t Controller::GetRewardVideoValue() { return kRewardVideoValue; }
Constants::GameType Controller::GetGameType() { return gameType; }

void Controller::ResetForTests() {
  gameModeType = GameModeType::kOffline;
  gameType = Constants::kGameTypeNormal;
  cutSceneStoryNumber = kFirstCutSceneStoryNumber;
  // With the flag cleared, the next Init starts the services again and repeats the first-run
  // check. The preference store is left as it is, so saved progress needs its own reset.
  isInitialized = false;
}

}  // namespace game
