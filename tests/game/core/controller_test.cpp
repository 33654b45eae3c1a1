/*
 * Checks the saved progress of the game: starting values, economy, purchases, records, and answers
 * taken over from legacy entries. Tests act through static Controller functions and read back
 * through its getters or straight from the store, which fixes both the rules and the stored form.
 * State lives in two places, Controller's statics and the store; calling the fixture's SetUp again
 * resets the first and keeps the second, as a restart of the process would. The interruption tests
 * put another store in the active place, break its writes one by one and require that a group of
 * changes lands whole or not at all.
 */
#include "game/core/controller.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "engine/platform/quality_settings.h"
#include "engine/prefs/sqlite_store.h"
#include "game/core/vel_prefs.h"
#include "tests/game/core/progress_store_fixture.h"
#include "tests/support/temp_dir.h"

namespace game {
namespace {

using game_test::ProgressStoreTest;
using ControllerTest = ProgressStoreTest;

// [SECTION] First run and Init

TEST_F(ControllerTest, FreshInstallAfterInit) {
  Controller::Init();

  EXPECT_EQ(Controller::GetCurrency(), 0);
  // The level starts at 1 and not 0, since it is derived from a total that is still zero.
  EXPECT_EQ(Controller::GetLevel(), 1);
  EXPECT_EQ(Controller::GetStrength(), 325);
  EXPECT_EQ(Controller::GetSpeed(), 10);
  EXPECT_EQ(Controller::GetStamina(), 10);
  EXPECT_EQ(Controller::GetAttack(), 70);
  EXPECT_EQ(Controller::GetStrengthPoints(), 1);
  EXPECT_EQ(Controller::GetStaminaPoints(), 1);
  EXPECT_EQ(Controller::GetAttackPoints(), 1);
  EXPECT_EQ(Controller::GetStrengthUpgradePrice(), 100);
  EXPECT_EQ(Controller::GetStaminaUpgradePrice(), 100);
  EXPECT_EQ(Controller::GetAttackUpgradePrice(), 100);
  EXPECT_FLOAT_EQ(Controller::GetMusicValue(), 1.f);
  EXPECT_FLOAT_EQ(Controller::GetSFXValue(), 1.f);
  EXPECT_EQ(Controller::GetQuality(), Constants::kQualityHigh);
  // This marker says that the first run is done. While it is in the store the starting values are
  // not written again.
  EXPECT_EQ(store.GetString("Frjasdksajdaskjkj"), "asdlsdkasdsa");
  EXPECT_TRUE(Controller::isInitialized);
}

TEST_F(ControllerTest, FirstRunHappensOncePerStore) {
  // Not a plain query: the first call writes the starting values and returns true, and later calls
  // return false and leave the progress alone.
  EXPECT_TRUE(Controller::IsFirstRun());
  Controller::UpdateStrength();
  EXPECT_FALSE(Controller::IsFirstRun());
  // One upgrade adds 20 to the starting 325 and doubles the price from 100 to 200.
  EXPECT_EQ(Controller::GetStrength(), 345) << "a later start keeps the player's progress";
  EXPECT_EQ(Controller::GetStrengthUpgradePrice(), 200);
}

TEST_F(ControllerTest, InitRunsOncePerProcess) {
  Controller::Init();
  Controller::SetStrength(999);
  // With the marker gone, a second Init that did its work again would put strength back to 325.
  // Keeping 999 shows that it returns early because of in-process state.
  store.DeleteKey("Frjasdksajdaskjkj");
  Controller::Init();
  EXPECT_EQ(remoteSettings->initializeCalls, 1);
  EXPECT_EQ(Controller::GetStrength(), 999);

  ProgressStoreTest::SetUp();  // a new process on the same store
  Controller::Init();
  EXPECT_EQ(Controller::GetStrength(), 325) << "the marker was gone, so the first run repeats";
}

TEST_F(ControllerTest, InitDoesNotWaitForRemoteSettings) {
  Controller::Init();
  // The fake settings stay unanswered until a test calls Complete, so Init has to return while
  // they are outstanding.
  EXPECT_EQ(remoteSettings->initializeCalls, 1);
  EXPECT_EQ(rewardedVideo->initializeCalls, 0) << "ads wait for the remote settings";
  EXPECT_EQ(Controller::GetStrength(), 325) << "the first run does not";
}

TEST_F(ControllerTest, RemoteSettingsCompletionStartsAdsWithTheirNetworks) {
  // The two lists are matched by position: "late" has priority 2 and "early" has 1. The lower
  // number comes first, so the order is reversed in the result.
  remoteSettings->values["adNetworkIds"] = "late,early";
  remoteSettings->values["adNetworkPriorities"] = "2,1";
  remoteSettings->values["adTestMode"] = "false";
  Controller::Init();
  // Everything about ads happens inside this call, so the values above have to be in place before
  // it.
  remoteSettings->Complete();

  ASSERT_EQ(rewardedVideo->initializeCalls, 1);
  ASSERT_EQ(rewardedVideo->networks.size(), 2u);
  EXPECT_EQ(rewardedVideo->networks[0].id, "early");
  EXPECT_EQ(rewardedVideo->networks[1].id, "late");
  EXPECT_FALSE(rewardedVideo->testMode);
}

// A store that fails on its n-th write, as a process killed at that moment would.
class FailingStore final : public engine::PreferenceStore {
 public:
  // Borrows the inner store, which has to outlive this wrapper.
  explicit FailingStore(engine::PreferenceStore& inner) : inner_(inner) {}
  int failOnWrite = 0;  // 1-based; 0 = never
  // Counts attempts, including the one that throws. Tests reset it before each run so that
  // failOnWrite counts from the start of that run.
  int writes = 0;

  bool HasKey(std::string_view key) const override { return inner_.HasKey(key); }
  int GetInt(std::string_view key, int d) const override { return inner_.GetInt(key, d); }
  float GetFloat(std::string_view key, float d) const override { return inner_.GetFloat(key, d); }
  std::string GetString(std::string_view key, std::string_view d) const override {
    return inner_.GetString(key, d);
  }
  void SetInt(std::string_view key, int value) override {
    // Counting comes before forwarding in each changing call, so the write that fails never
    // reaches the inner store.
    Write();
    inner_.SetInt(key, value);
  }
  void SetFloat(std::string_view key, float value) override {
    Write();
    inner_.SetFloat(key, value);
  }
  void SetString(std::string_view key, std::string_view value) override {
    Write();
    inner_.SetString(key, value);
  }
  void DeleteKey(std::string_view key) override {
    Write();
    inner_.DeleteKey(key);
  }
  // Passed on uncounted. The inner store has to undo the group when an exception leaves fn, while
  // the writes inside fn come back through this wrapper if they use the active store.
  void Atomically(const std::function<void()>& fn) override { inner_.Atomically(fn); }

 private:
  void Write() {
    // The count is raised before comparing, so the first write is number 1 and a failOnWrite of 0
    // never matches.
    if (++writes == failOnWrite) throw std::runtime_error("killed");
  }
  engine::PreferenceStore& inner_;
};

TEST_F(ControllerTest, InterruptedFirstRunLeavesNeitherMarkerNorValues) {
  FailingStore failing(store);
  engine::SetActivePreferenceStore(&failing);
  ASSERT_TRUE(Controller::IsFirstRun());
  // A first pass without failures finds out how many writes there are, so the loop below covers
  // each of them even when starting values are added.
  const int firstRunWrites = failing.writes;
  ASSERT_GE(firstRunWrites, 10);

  for (int n = 1; n <= firstRunWrites; ++n) {
    // Clears the inner store directly, which keeps this deletion out of the write count.
    store.Clear();
    failing.writes = 0;
    failing.failOnWrite = n;
    EXPECT_THROW(Controller::IsFirstRun(), std::runtime_error) << "write " << n;
    // An empty store is a stronger check than a missing marker: values left without it would also
    // show.
    EXPECT_EQ(store.size(), 0u) << "after failing write " << n;
  }

  failing.failOnWrite = 0;
  EXPECT_TRUE(Controller::IsFirstRun()) << "the next start runs the first run again";
  EXPECT_EQ(Controller::GetStrength(), 325);
  EXPECT_EQ(Controller::GetAttackUpgradePrice(), 100);
}

// [SECTION] Operations that change several values

// What the compound operations below change, read back from a store.
struct Standing {
  // Now fills these by position and Tie lists them again, so a new field has to be added in all
  // three places and in the same order in Now.
  int32_t currency, total, strength, stamina, attack;
  int32_t strengthPrice, staminaPrice, attackPrice;
  int32_t invincibilities, iceBalls, fireballs, lightenings;
  float music, sfx;
  std::string firstRun;
  int32_t clan1, clan4, bossSpider;

  // The getters read the active store and the last four values come from the argument, so both
  // must be the same store. The records are read by key because asking Controller about a boss can
  // itself write a record and so disturb what is being measured.
  static Standing Now(const engine::PreferenceStore& store) {
    return {Controller::GetCurrency(),
            Controller::GetTotalCurrency(),
            Controller::GetStrength(),
            Controller::GetStamina(),
            Controller::GetAttack(),
            Controller::GetStrengthUpgradePrice(),
            Controller::GetStaminaUpgradePrice(),
            Controller::GetAttackUpgradePrice(),
            Controller::GetInvincibilites(),
            Controller::GetIceBalls(),
            Controller::GetFireballs(),
            Controller::GetLightenings(),
            Controller::GetMusicValue(),
            Controller::GetSFXValue(),
            store.GetString("Frjasdksajdaskjkj"),
            store.GetInt("ECLdklasdklakalsdklasdkasldkl1"),
            store.GetInt("ECLdklasdklakalsdklasdkasldkl4"),
            store.GetInt("BKDLKas2oepweqwe@@!#@!#_kBossSpider")};
  }
  auto Tie() const {
    return std::tie(currency, total, strength, stamina, attack, strengthPrice, staminaPrice,
                    attackPrice, invincibilities, iceBalls, fireballs, lightenings, music, sfx,
                    firstRun, clan1, clan4, bossSpider);
  }
  bool operator==(const Standing& other) const { return Tie() == other.Tie(); }
};

// Google Test prints standings with this when a comparison fails. It shows a selection; stamina,
// for example, is compared but not printed.
std::ostream& operator<<(std::ostream& out, const Standing& s) {
  return out << "currency " << s.currency << ", total " << s.total << ", strength " << s.strength
             << " at " << s.strengthPrice << ", attack price " << s.attackPrice << ", fireballs "
             << s.fireballs << ", music " << s.music << ", sfx " << s.sfx << ", first run '"
             << s.firstRun << "', clans " << s.clan1 << "/" << s.clan4;
}

// The game on a real store file whose process is killed before the n-th change of the file (a
// write or a commit), through the store's seam: every later change is lost as well.
class CompoundOperationTest : public ProgressStoreTest {
 protected:
  // Opens the same file each time. With 0 there is no fault, and with n the changes before the
  // n-th go through.
  void Open(int killAt) {
    killed = false;
    engine::SqliteStoreOptions options;
    if (killAt > 0) {
      // The counter lives in the lambda, so each opened store counts from zero. With killAt 3,
      // changes 1 and 2 return 0, and the third and all later ones fail, since a dead process does
      // not come back. Opening the file is not counted.
      options.fault = [this, killAt, steps = 0](engine::SqliteStoreStep step) mutable {
        if (step == engine::SqliteStoreStep::kOpen || ++steps < killAt) return 0;
        killed = true;
        return 10;  // SQLITE_IOERR
      };
    }
    file = engine::SqlitePreferenceStore::Open(dir.path() / "prefs.db", std::move(options));
  }
  std::unique_ptr<engine::SqlitePreferenceStore> file;
  engine::test::TempDir dir;
  bool killed = false;
};

TEST_F(CompoundOperationTest, AnOperationKilledAtAnyWriteLandsWholeOrNotAtAll) {
  struct Operation {
    const char* name;
    std::function<void()> run;
  };
  // Each row changes several stored values in one call, which is what makes a half-finished state
  // possible.
  const Operation operations[] = {
      {"first run", [] { Controller::IsFirstRun(); }},
      {"reward", [] { Controller::UpdateCurrency(500); }},
      {"strength upgrade",
       [] {
         // The assertion runs in the killed runs as well, so the purchase has to report success
         // there too. The price is read before the purchase, and so before the upgrade raises it.
         ASSERT_TRUE(Controller::Purchase(Controller::GetStrengthUpgradePrice(),
                                          &Controller::UpdateStrength));
       }},
      {"attack upgrade",
       [] {
         ASSERT_TRUE(
             Controller::Purchase(Controller::GetAttackUpgradePrice(), &Controller::UpdateAttack));
       }},
      {"fireballs",
       [] { ASSERT_TRUE(Controller::Purchase(4000, [] { Controller::UpdateFireballs(3); })); }},
      {"volumes", [] { Controller::SetVolumes(0.25f, 0.75f); }},
      {"reset bosses", [] { Controller::ResetAllBosses(); }},
  };
  for (const Operation& operation : operations) {
    SCOPED_TRACE(operation.name);
    // The first run needs an empty store, as its marker would otherwise make it do nothing.
    const bool fromScratch = std::string(operation.name) == "first run";
    // The progress the operation starts from, on disk.
    std::filesystem::remove_all(dir.path() / "prefs.db");
    // SQLite keeps its log and index beside the database. They go with it, so that a leftover log
    // cannot be applied to the new file.
    std::filesystem::remove_all(dir.path() / "prefs.db-wal");
    std::filesystem::remove_all(dir.path() / "prefs.db-shm");
    // The currency covers the most expensive row, the 4000 for fireballs. The two clan records
    // give the boss reset something to change.
    auto prepare = [&] {
      Open(0);
      engine::SetActivePreferenceStore(file.get());
      if (!fromScratch) {
        Controller::IsFirstRun();
        Controller::UpdateCurrency(5000);
        Controller::SetValue("ECLdklasdklakalsdklasdkasldkl1", -1);
        Controller::SetValue("ECLdklasdklakalsdklasdkasldkl4", -1);
      }
    };
    prepare();
    const Standing before = Standing::Now(*file);
    // Cleared before the store is closed, so that the active pointer never refers to a destroyed
    // one.
    engine::SetActivePreferenceStore(nullptr);
    file.reset();  // closing folds the write-ahead log into the file
    // A complete image of the starting state. Taken before closing, it would miss whatever was
    // still only in the log.
    const std::string bytes = engine::test::ReadBytes(dir.path() / "prefs.db");

    bool finished = false;
    int changes = 0;
    // Moves the kill one change later each time until a run gets through untouched. With three
    // changes, runs 1 to 3 are killed, run 4 finishes and changes becomes 3.
    for (int killAt = 1; !finished; ++killAt) {
      SCOPED_TRACE("killed at change " + std::to_string(killAt));
      // Bounds the search in case an operation is never able to finish.
      ASSERT_LT(killAt, 100);
      {
        Open(killAt);
        engine::SetActivePreferenceStore(file.get());
        // Also shows that the restore at the end of the previous round brought the starting state
        // back.
        ASSERT_EQ(Standing::Now(*file), before);
        operation.run();
        finished = !killed;
        if (finished) changes = killAt - 1;
        engine::SetActivePreferenceStore(nullptr);
        file.reset();
      }
      // Opened afresh without a fault, so the reading comes from the file and not from anything
      // the killed store held in memory.
      Open(0);
      engine::SetActivePreferenceStore(file.get());
      const Standing after = Standing::Now(*file);
      if (finished) {
        // Without this, an operation that does nothing would pass as never being half done.
        EXPECT_NE(after, before) << "the operation changed nothing";
      } else {
        EXPECT_EQ(after, before) << "half an operation reached the file";
      }
      // Back to the starting progress for the next kill.
      engine::SetActivePreferenceStore(nullptr);
      file.reset();
      std::filesystem::remove(dir.path() / "prefs.db-wal");
      std::filesystem::remove(dir.path() / "prefs.db-shm");
      // The side files were removed first, because the image was taken after closing and is
      // complete without them.
      engine::test::WriteBytes(dir.path() / "prefs.db", bytes);
    }
    // Fewer than three changes would leave no point between two writes at which to kill the
    // operation.
    EXPECT_GE(changes, 3) << "several writes and their commit";
  }
}

// [SECTION] Economy

TEST_F(ControllerTest, LevelFromTotal) {
  // The level is total / 1000 + 1 in whole numbers: 999 gives 0 + 1 and 12345 gives 12 + 1.
  const std::pair<int32_t, int32_t> totalToLevel[] = {{0, 1},    {999, 1},  {1000, 2},
                                                      {1999, 2}, {2000, 3}, {12345, 13}};
  for (auto [total, level] : totalToLevel) {
    // Written under its saved key, so the level is computed from the total alone, with no currency
    // added.
    store.SetInt("Tkasldasjdasj", total);
    EXPECT_EQ(Controller::GetLevel(), level) << "total " << total;
  }
}

TEST_F(ControllerTest, ThreeStrengthUpgrades) {
  // Called for its effect: it writes the starting strength and prices that the sums below build
  // on.
  Controller::IsFirstRun();
  // Strength goes 325, 345, 365, 385 and the price 100, 200, 400, 800. The points are (385 - 325)
  // / 20 + 1 = 4.
  for (int i = 0; i < 3; ++i) Controller::UpdateStrength();
  EXPECT_EQ(Controller::GetStrength(), 385);
  EXPECT_EQ(Controller::GetStrengthUpgradePrice(), 800);
  EXPECT_EQ(Controller::GetStrengthPoints(), 4);
  EXPECT_EQ(Controller::GetStaminaUpgradePrice(), 100) << "other prices stay";
}

TEST_F(ControllerTest, UpgradeWithoutAStoredPriceCostsAHundredNext) {
  // No first run here, so stamina grows from 0 and there is no price to double. The next price
  // becomes 100, since doubling a missing one would leave it at 0.
  Controller::UpdateStamina();
  EXPECT_EQ(Controller::GetStamina(), 2);
  EXPECT_EQ(Controller::GetStaminaUpgradePrice(), 100);
  Controller::UpdateAttack();
  // The first attack upgrade set the price to 100 and this one doubles it, while attack itself
  // goes 0, 10, 20.
  Controller::UpdateAttack();
  EXPECT_EQ(Controller::GetAttack(), 20);
  EXPECT_EQ(Controller::GetAttackUpgradePrice(), 200);
}

TEST_F(ControllerTest, StatPoints) {
  struct Case {
    void (*set)(int32_t);
    int32_t (*points)();
    int32_t value;
    int32_t expected;
  };
  // Points are whole steps above the starting value plus 1, capped at 10. Strength counts by 20
  // from 325: 504 gives 179 / 20 = 8, so 9 points, and 525 would give 11 but stays at 10. Stamina
  // counts by 2 from 10 and attack by 10 from 70, and their rows sit on both sides of the last
  // step.
  const Case cases[] = {
      {Controller::SetStrength, Controller::GetStrengthPoints, 325, 1},
      {Controller::SetStrength, Controller::GetStrengthPoints, 344, 1},
      {Controller::SetStrength, Controller::GetStrengthPoints, 345, 2},
      {Controller::SetStrength, Controller::GetStrengthPoints, 504, 9},
      {Controller::SetStrength, Controller::GetStrengthPoints, 505, 10},
      {Controller::SetStrength, Controller::GetStrengthPoints, 525, 10},
      {Controller::SetStamina, Controller::GetStaminaPoints, 27, 9},
      {Controller::SetStamina, Controller::GetStaminaPoints, 28, 10},
      {Controller::SetAttack, Controller::GetAttackPoints, 159, 9},
      {Controller::SetAttack, Controller::GetAttackPoints, 160, 10},
  };
  for (const Case& c : cases) {
    c.set(c.value);
    EXPECT_EQ(c.points(), c.expected) << "value " << c.value;
  }
}

TEST_F(ControllerTest, SpendingLowersTheBalanceButNotTheTotal) {
  Controller::UpdateCurrency(500);
  // A negative amount leaves the total untouched. The level follows from the total, so spending
  // does not lower it.
  Controller::UpdateCurrency(-200);
  EXPECT_EQ(Controller::GetCurrency(), 300);
  EXPECT_EQ(Controller::GetTotalCurrency(), 500);
}

TEST_F(ControllerTest, MagicChargesAddAndSpend) {
  Controller::UpdateFireballs(3);
  // The same function adds and spends; the sign decides.
  Controller::UpdateFireballs(-1);
  Controller::UpdateIceBalls(2);
  Controller::UpdateLightenings(3);
  Controller::UpdateInvincibilites(1);
  EXPECT_EQ(Controller::GetFireballs(), 2);
  // Reading the raw keys fixes where each kind is kept. A changed key would still pass the getter
  // check but lose the charges that players have saved.
  EXPECT_EQ(store.GetInt("FBLksldsklIKLdksaldksaldkasldkaslk"), 2);
  EXPECT_EQ(store.GetInt("HKLksllIKLdksaldksaldkasldkaslk"), 2);
  EXPECT_EQ(store.GetInt("LKVKLVBBBIKLdksaldksaldkasldkaslk"), 3);
  EXPECT_EQ(store.GetInt("IKLdksaldksaldkasldkaslk"), 1);
}

// [SECTION] Quality

TEST_F(ControllerTest, QualitySettings) {
  struct Case {
    int32_t requested;
    int32_t stored;
    Constants::Quality read;
    int textureLimit;
    float shadowDistance;
  };
  // A request outside 0 to 2 is stored as -1 and not as given, and -1 reads back as high. The
  // value 3 is the first one past the end. Each step down raises the texture limit and halves or
  // removes the shadows.
  const Case cases[] = {
      {0, 0, Constants::kQualityHigh, 0, 50.f},   {1, 1, Constants::kQualityMedium, 1, 25.f},
      {2, 2, Constants::kQualityLow, 2, 0.f},     {5, -1, Constants::kQualityHigh, 0, 50.f},
      {-1, -1, Constants::kQualityHigh, 0, 50.f}, {3, -1, Constants::kQualityHigh, 0, 50.f},
  };
  for (const Case& c : cases) {
    Controller::SetQuality(c.requested);
    EXPECT_EQ(store.GetInt("qkla-2eowpq"), c.stored) << c.requested;
    EXPECT_EQ(Controller::GetQuality(), c.read) << c.requested;
    // The engine settings are static and are applied by SetQuality itself, so no further call is
    // needed before reading them.
    EXPECT_EQ(engine::QualitySettings::masterTextureLimit, c.textureLimit) << c.requested;
    EXPECT_FLOAT_EQ(engine::QualitySettings::shadowDistance, c.shadowDistance) << c.requested;
  }
}

TEST_F(ControllerTest, EachLowerQualityDrawsLessAndAnUnknownOneDrawsAsHigh) {
  struct Costs {
    float lodBias;
    float drawDistance;
    float grassDensity;
    bool simpleSurfaces;
  };
  // Copies the settings right after they are applied, because the next call overwrites the same
  // statics.
  auto costsOf = [](int32_t q) {
    Controller::SetQuality(q);
    return Costs{engine::QualitySettings::lodBias, engine::QualitySettings::drawDistance,
                 engine::QualitySettings::grassDensity, engine::QualitySettings::simpleSurfaces};
  };
  const Costs high = costsOf(Constants::kQualityHigh);
  const Costs medium = costsOf(Constants::kQualityMedium);
  const Costs low = costsOf(Constants::kQualityLow);
  EXPECT_FLOAT_EQ(high.lodBias, 1.f);  // the full detail: about a pixel of error
  EXPECT_FLOAT_EQ(high.grassDensity, 1.f);
  // The bias grows as quality falls, the opposite direction to drawing distance and grass: a
  // larger one accepts more error.
  EXPECT_LT(high.lodBias, medium.lodBias);
  EXPECT_LT(medium.lodBias, low.lodBias);
  EXPECT_GT(high.drawDistance, medium.drawDistance);
  EXPECT_GT(medium.drawDistance, low.drawDistance);
  EXPECT_GT(high.grassDensity, medium.grassDensity);
  EXPECT_GT(medium.grassDensity, low.grassDensity);
  // The lowest quality thins the grass but does not remove it.
  EXPECT_GT(low.grassDensity, 0.f);
  // Only the lowest quality gives up surface detail: the default is drawn in full.
  EXPECT_FALSE(high.simpleSurfaces);
  EXPECT_FALSE(medium.simpleSurfaces);
  EXPECT_TRUE(low.simpleSurfaces);
  // Leaves the settings of high behind although low was applied just before, so an unknown value
  // must set them and not merely be ignored.
  const Costs unknown = costsOf(7);
  EXPECT_FLOAT_EQ(unknown.lodBias, high.lodBias);
  EXPECT_FLOAT_EQ(unknown.drawDistance, high.drawDistance);
  EXPECT_FLOAT_EQ(unknown.grassDensity, high.grassDensity);
  EXPECT_FALSE(unknown.simpleSurfaces);
}

// [SECTION] Records and their saved keys

TEST_F(ControllerTest, RecordsUseTheSavedKeysAndMarkers) {
  // One write and read pair with the key and marker it has to leave in the store.
  struct Case {
    std::function<void()> write;
    std::function<bool()> read;
    std::string key;
    int32_t marker;
  };
  // Keys are a fixed text followed by the item's numbers. Most pairs are joined with an
  // underscore, as in "_2_3", but the mini task joins its two directly, so 1 and 2 end in "-12".
  // Tasks and mini tasks use the marker 1234, the others 1212.
  const Case cases[] = {
      {[] { Controller::UnlockKey(KeyType::kBlue); },
       [] { return Controller::IsKeyUnlocked(KeyType::kBlue); }, "keyKey_2", 1212},
      {[] { Controller::UnlockChest(ChestType::kWood); },
       [] { return Controller::IsChestUnlocked(ChestType::kWood); }, "chestKey_2", 1212},
      {[] { Controller::UnlockBook(BookType::kGreen); },
       [] { return Controller::IsBookUnlocked(BookType::kGreen); }, "BKlfkslkdapodpoeqpwewoi_3",
       1212},
      {[] { Controller::UnlockGem(GemType::kPink); },
       [] { return Controller::IsGemUnlocked(GemType::kPink); }, "gemKey_2", 1212},
      {[] { Controller::UnlockPotion(PotionType::kBlack); },
       [] { return Controller::IsPotionUnlocked(PotionType::kBlack); }, "potionKey_1", 1212},
      {[] { Controller::UnlockOtherMagicItem(OtherMagicItemType::kFeatherGreen); },
       [] { return Controller::IsOtherMagicItemUnlocked(OtherMagicItemType::kFeatherGreen); },
       "otherMagicItemKey_3", 1212},
      {[] { Controller::CraftMagic(MagicType::kIceBall); },
       [] { return Controller::IsMagicCrafted(MagicType::kIceBall); }, "magicKey_2", 1212},
      {[] { Controller::CraftTatoo(7); }, [] { return Controller::IsTatooCrafted(7); },
       "tatooCraftKey_7", 1212},
      {[] { Controller::MakeFamilyFriend(2); }, [] { return Controller::IsFamilyFriend(2); },
       "FLKasdpwpwoeop_2", 1212},
      {[] { Controller::UnlockSpawnPoint(10); },
       [] { return Controller::IsSpawnPointUnlocked(10); }, "spawnPointKey_10", 1212},
      {[] { Controller::CompleteTask(3); }, [] { return Controller::IsTaskCompleted(3); },
       "TKldkaskdlskeowqpop-0-3", 1234},
      {[] { Controller::CompleteMiniTask(1, 2); },
       [] { return Controller::IsMiniTaskCompleted(1, 2); }, "MTKldkaskdlskeowqpop-0-12", 1234},
      {[] { Controller::PurchaseTexture(2, 3); },
       [] { return Controller::IsTexturePurchased(2, 3); }, "tuskdlasdklsa_2_3", 1212},
      {[] { Controller::PurchaseTatoo(0, 4); }, [] { return Controller::IsTatooPurchased(0, 4); },
       "tatooIndexKey_0_4", 1212},
      {[] { Controller::PurchaseCallSound(2); }, [] { return Controller::IsCallSoundPurchased(2); },
       "cSldksalksdalk_2", 1212},
  };
  for (const Case& c : cases) {
    // Starts each row empty, so the size check below can count what this row alone wrote.
    store.Clear();
    EXPECT_FALSE(c.read()) << c.key;
    c.write();
    EXPECT_TRUE(c.read()) << c.key;
    EXPECT_EQ(store.GetInt(c.key), c.marker) << c.key;
    // One entry means that the write touched no other key and that neither read stored anything.
    EXPECT_EQ(store.size(), 1u) << c.key;
  }
}

TEST_F(ControllerTest, AnyNonZeroValueReadsAsSet) {
  // The readers test for non-zero and not for the marker, so a different or negative number still
  // counts as set.
  store.SetInt("keyKey_0", 7);
  store.SetInt("keyKey_1", -1);
  EXPECT_TRUE(Controller::IsKeyUnlocked(KeyType::kGold));
  EXPECT_TRUE(Controller::IsKeyUnlocked(KeyType::kSilver));
}

TEST_F(ControllerTest, FreeAppearanceItemsArePurchasedWithAnEmptyStore) {
  EXPECT_TRUE(Controller::IsTexturePurchased(3, 0));
  // Textures have two free entries, while tattoos and call sounds have just the first.
  EXPECT_TRUE(Controller::IsTexturePurchased(3, 1));
  EXPECT_FALSE(Controller::IsTexturePurchased(3, 2));
  EXPECT_TRUE(Controller::IsTatooPurchased(1, 0));
  EXPECT_FALSE(Controller::IsTatooPurchased(1, 1));
  EXPECT_TRUE(Controller::IsCallSoundPurchased(0));
  EXPECT_FALSE(Controller::IsCallSoundPurchased(1));
  // Free items are answered by rule; asking about them must not leave a purchase record.
  EXPECT_EQ(store.size(), 0u);
}

TEST_F(ControllerTest, AppearanceChoicesAndName) {
  Controller::SetTextureIndex(1, 4);
  Controller::SetTatooIndex(2, 3);
  Controller::SetCallSoundIndex(5);
  EXPECT_EQ(Controller::GetUserName(), "");
  Controller::SetUserName("Stripe");
  // The chosen index uses the purchase prefix with the first number only, so it does not collide
  // with purchase keys such as "tuskdlasdklsa_2_3".
  EXPECT_EQ(store.GetInt("tuskdlasdklsa_1"), 4);
  EXPECT_EQ(store.GetInt("tatooIndexKey_2"), 3);
  EXPECT_EQ(store.GetInt("cSldksalksdalk"), 5);
  EXPECT_EQ(store.GetString("NKJDkasdoasidqwowioi"), "Stripe");
  EXPECT_EQ(Controller::GetTextureIndex(1), 4);
  // A choice that was never made reads as 0, which is one of the free textures.
  EXPECT_EQ(Controller::GetTextureIndex(0), 0);
}

// [SECTION] Rotating indices

TEST_F(ControllerTest, RotatingIndices) {
  std::vector<int32_t> wise;
  std::vector<int32_t> attack;
  std::vector<int32_t> start;
  std::vector<int32_t> dayTime;
  for (int i = 0; i < 5; ++i) {
    // These getters also advance: each returns the current index and moves on, wrapping at the
    // given count. A caller that needs the value twice has to keep it.
    wise.push_back(Controller::GetWiseIndex(3));
    attack.push_back(Controller::GetAttackClipIndex());
    start.push_back(Controller::GetStartClipIndex(2));
    // The day time works the other way round. Setting advances it and getting only reads, so the
    // list starts at 1 and wraps from 3 to 0.
    Controller::SetDayTimeValue();
    dayTime.push_back(Controller::GetDayTimeValue());
  }
  EXPECT_EQ(wise, (std::vector<int32_t>{0, 1, 2, 0, 1}));
  EXPECT_EQ(attack, (std::vector<int32_t>{0, 1, 2, 0, 1}));
  EXPECT_EQ(start, (std::vector<int32_t>{0, 1, 0, 1, 0}));
  EXPECT_EQ(dayTime, (std::vector<int32_t>{1, 2, 3, 0, 1}));
  // The store holds the index to be handed out next: after a return of 1 in a cycle of three, that
  // is 2.
  EXPECT_EQ(store.GetInt("WMKSDaspdoa-0-0-"), 2);
}

// [SECTION] Kill records

TEST_F(ControllerTest, KillEnemyClanCompletesTheClans) {
  for (int n = 1; n <= 3; ++n)
    store.SetInt("ECLdklasdklakalsdklasdkasldkl" + std::to_string(n), -1);
  // The result tells whether all four clans are now killed, not whether this call changed
  // anything; that is why repeating it gives true again.
  EXPECT_TRUE(Controller::KillEnemyClan(4));
  EXPECT_EQ(store.GetInt("ECLdklasdklakalsdklasdkasldkl4"), -1);
  EXPECT_TRUE(Controller::KillEnemyClan(4));
  EXPECT_EQ(store.GetInt("ECLdklasdklakalsdklasdkasldkl4"), -1);

  Controller::ResetEnemyClan(2);
  EXPECT_FALSE(Controller::KillEnemyClan(4));
}

TEST_F(ControllerTest, BossLegacyFallbackIsSettledOnceThenAnsweredFromTheStore) {
  // The only legacy entry delivered is one for the bee, so the two bosses asked about below take
  // different paths.
  DeliverLegacy({{"BKDLKas2oepweqwe%40%40!%23%40!%23_kBossBee663605190_h8", "x%241"}});
  const std::string beeKey = "BKDLKas2oepweqwe@@!#@!#_kBossBee";
  const std::string spiderKey = "BKDLKas2oepweqwe@@!#@!#_kBossSpider";

  EXPECT_TRUE(Controller::IsBossKilled(Constants::kBossBee));
  EXPECT_EQ(store.GetInt(beeKey), -1);
  EXPECT_FALSE(Controller::IsBossKilled(Constants::kBossSpider));
  // GetInt gives 0 for a missing key as well, so HasKey is needed to tell "asked and not killed"
  // from "never asked".
  ASSERT_TRUE(store.HasKey(spiderKey));
  EXPECT_EQ(store.GetInt(spiderKey), 0);

  // A matching spider entry arrives too late: the stored 0 already answers, and legacy data is
  // consulted only while there is no record.
  VelPrefs::onFetchedKeys({"BKDLKas2oepweqwe%40%40!%23%40!%23_kBossSpider224824609"}, {"x%241"});
  EXPECT_FALSE(Controller::IsBossKilled(Constants::kBossSpider)) << "settled records stay";
  // Takes the legacy entries away, which proves that the bee's answer now comes from the store.
  VelPrefs::onFetchedKeys({}, {});
  EXPECT_TRUE(Controller::IsBossKilled(Constants::kBossBee));

  Controller::ResetBoss(Constants::kBossBee);
  EXPECT_FALSE(Controller::IsBossKilled(Constants::kBossBee));
}

TEST_F(ControllerTest, SuperBossLegacyKeys) {
  // The two entries end in different numbers after the boss name, a single 0 and a long one, and
  // both must be recognised.
  DeliverLegacy({{"SBKDLKao2pe12op21pwqoeqqWEQWOpoppo_kBossPlantMonster0", "x"},
                 {"SBKDLKao2pe12op21pwqoeqqWEQWOpoppo_kEnemyButterFly1592680377", "x"}});
  EXPECT_TRUE(Controller::IsSuperBossKilled(Constants::kBossPlantMonster));
  EXPECT_TRUE(Controller::IsSuperBossKilled(Constants::kEnemyButterFly));
  // Normal and super bosses use separate prefixes, so a kill of one kind never answers for the
  // other.
  EXPECT_FALSE(Controller::IsBossKilled(Constants::kEnemyButterFly)) << "bosses are separate";
  EXPECT_EQ(store.GetInt("SBKDLKao2pe12op21pwqoeqqWEQWOpoppo_kEnemyButterFly"), -1);
}

TEST_F(ControllerTest, FamilyMemberLegacyKeyCarriesTheNegativeHash) {
  DeliverLegacy(
      {{"fDDLKSalsdalsk-12863137152222", "x%24-1"}, {"fDDLKSalsdalsk-128631371522", "x%24-1"}});
  EXPECT_TRUE(Controller::IsFamilyMemberKilled(2));
  EXPECT_EQ(store.GetInt("fDDLKSalsdalsk2"), -1);
  // The second delivered entry resembles a member's key but belongs to none asked about here, so
  // member 3 is settled as not killed.
  EXPECT_FALSE(Controller::IsFamilyMemberKilled(3));
  EXPECT_EQ(store.GetInt("fDDLKSalsdalsk3"), 0);
  EXPECT_TRUE(store.HasKey("fDDLKSalsdalsk3"));

  // A settled 0 is not final: a later kill replaces it with -1.
  Controller::KillFamilyMember(3);
  EXPECT_TRUE(Controller::IsFamilyMemberKilled(3));
  EXPECT_EQ(store.GetInt("fDDLKSalsdalsk3"), -1);
}

TEST_F(ControllerTest, EnemyClanLegacyKeyRepeatsTheNumber) {
  // Both keys begin with the same text and a 1, so matching by prefix alone would take clan 11's
  // kill for clan 1's.
  DeliverLegacy({{"ECLdklasdklakalsdklasdkasldkl11685293191111_h2", "x%24-1"},
                 {"ECLdklasdklakalsdklasdkasldkl116852931911_h1", "x%240"}});
  EXPECT_FALSE(Controller::IsEnemyClanKilled(1)) << "clan 11's entry does not count for clan 1";
  EXPECT_TRUE(Controller::IsEnemyClanKilled(11));
}

TEST_F(ControllerTest, AllBossesDefeatedStopsAtTheFirstUnkilledKind) {
  for (Constants::EnemyBossType type : Constants::AllBossTypes()) {
    // The bee is value 3 and is the only one left without a kill among those that count.
    if (type == Constants::kBossBee) continue;
    store.SetInt("BKDLKas2oepweqwe@@!#@!#_" + std::string(Constants::BossTypeName(type)), -1);
  }
  // A key that reappears shows that its boss was asked about. None comes before the bee and the
  // dragonfly after it, so they mark both sides of the point where the check stops.
  store.DeleteKey("BKDLKas2oepweqwe@@!#@!#_kBossNone");
  store.DeleteKey("BKDLKas2oepweqwe@@!#@!#_kBossDragonFly");

  EXPECT_FALSE(Controller::AreAllBossesDefeated());
  EXPECT_TRUE(store.HasKey("BKDLKas2oepweqwe@@!#@!#_kBossNone")) << "queried and settled";
  EXPECT_TRUE(store.HasKey("BKDLKas2oepweqwe@@!#@!#_kBossBee"));
  EXPECT_FALSE(store.HasKey("BKDLKas2oepweqwe@@!#@!#_kBossDragonFly")) << "never queried";
}

TEST_F(ControllerTest, AllDefeatedIgnoresNoneRhinoBeetleAndButterFly) {
  for (Constants::EnemyBossType type : Constants::AllBossTypes()) {
    const bool counts = type != Constants::kBossNone && type != Constants::kBossRhinoBeetle &&
                        type != Constants::kEnemyButterFly;
    const std::string name(Constants::BossTypeName(type));
    // Writes an explicit 0 for the three that do not count. They are known to be unkilled, and the
    // result must be true all the same.
    store.SetInt("BKDLKas2oepweqwe@@!#@!#_" + name, counts ? -1 : 0);
    store.SetInt("SBKDLKao2pe12op21pwqoeqqWEQWOpoppo_" + name, counts ? -1 : 0);
  }
  EXPECT_TRUE(Controller::AreAllBossesDefeated());
  EXPECT_TRUE(Controller::AreAllSuperBossesDefeated());

  // Undoes one super boss only; the normal record of the same boss has another key and stays.
  Controller::ResetSuperBoss(Constants::kBossEagle);
  EXPECT_FALSE(Controller::AreAllSuperBossesDefeated());
  EXPECT_TRUE(Controller::AreAllBossesDefeated());
}

TEST_F(ControllerTest, ResetAllBossesClearsEveryKillRecord) {
  for (int n = 1; n <= 4; ++n) Controller::KillEnemyClan(n);
  Controller::ResetAllBosses();
  for (int n = 1; n <= 4; ++n) {
    EXPECT_EQ(store.GetInt("ECLdklasdklakalsdklasdkasldkl" + std::to_string(n)), 0);
  }
  for (Constants::EnemyBossType type : Constants::AllBossTypes()) {
    const std::string name(Constants::BossTypeName(type));
    // The reset has to leave a record of 0 and not delete the key, because an absent record would
    // be looked up in the legacy data again and could come back as killed.
    EXPECT_TRUE(store.HasKey("BKDLKas2oepweqwe@@!#@!#_" + name)) << name;
    EXPECT_TRUE(store.HasKey("SBKDLKao2pe12op21pwqoeqqWEQWOpoppo_" + name)) << name;
  }
  EXPECT_FALSE(Controller::AreAllEnemyClansDefeated());
}

// [SECTION] Fixed answers and session values

TEST_F(ControllerTest, FamilyOperationsAreAlwaysTrue) {
  EXPECT_TRUE(Controller::AreAllMatesFound());
  EXPECT_TRUE(Controller::IsFamilyMemberUnlocked(3));
  EXPECT_TRUE(Controller::UnlockFamilyMember(3));
  // The answers are fixed, and even the call that unlocks a member writes nothing.
  EXPECT_EQ(store.size(), 0u);
}

TEST_F(ControllerTest, RandomBossesOnlyWhenTheRecordIsSet) {
  EXPECT_FALSE(Controller::CanAddRandomBosses());
  // Set directly in the store, which is where the answer is read from.
  store.SetInt("canAddRandomBosses", 1);
  EXPECT_TRUE(Controller::CanAddRandomBosses());
}

TEST_F(ControllerTest, SessionValuesStartFreshInEachProcess) {
  Controller::gameModeType = GameModeType::kOnline;
  Controller::cutSceneStoryNumber = 0;
  Controller::Init();
  // Stands for a restart: the statics changed above must return to their defaults, since they are
  // not part of the saved progress.
  ProgressStoreTest::SetUp();
  EXPECT_EQ(Controller::gameModeType, GameModeType::kOffline);
  EXPECT_EQ(Controller::cutSceneStoryNumber, 14);
  EXPECT_FALSE(Controller::isInitialized);
  EXPECT_EQ(Controller::GetGameType(), Constants::kGameTypeNormal);
  EXPECT_EQ(Controller::GetRewardVideoValue(), 500);
}

}  // namespace
}  // namespace game
