/*
 * Checks the preference layer that keeps progress values in a store and takes over values from an
 * older set of keys. A delivery through onFetchedKeys fills the static oldEntries list and stays
 * in force until another delivery replaces it. The first integer read of a key the store lacks
 * looks for its legacy entry, parses the number out of its text, writes it under the plain key and
 * deletes the legacy record. Later reads are answered by the store alone. UpgradePrefs starts the
 * delivery and calls back when the entries are in place.
 */
#include "game/core/vel_prefs.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "engine/core/templates.h"
#include "tests/game/core/progress_store_fixture.h"
#include "tests/support/harness.h"

namespace game {
namespace {

using game_test::ProgressStoreTest;
using VelPrefsTest = ProgressStoreTest;

// Three characters are percent-encoded: ";" becomes %3B, "@" becomes %40 and "#" becomes %23.
// Others, such as "!" and "_", pass through, so "@@!#" turns into "%40%40!%23".
TEST_F(VelPrefsTest, UnicodeParsedKeyEncodesSemicolonAtAndHash) {
  EXPECT_EQ(VelPrefs::GetUnicodeParsedKey("St;sadlwpadoasp"), "St%3Bsadlwpadoasp");
  EXPECT_EQ(VelPrefs::GetUnicodeParsedKey("BKDLKas2oepweqwe@@!#@!#_kBossBee"),
            "BKDLKas2oepweqwe%40%40!%23%40!%23_kBossBee");
  EXPECT_EQ(VelPrefs::GetUnicodeParsedKey("plain"), "plain");
}

// An encoded %24 and a plain "$" both split the text, and the second piece must be a whole 32-bit
// number, with spaces around it allowed. "a%2475%24x" splits into a, 75 and x and gives 75;
// "%24%2475" has an empty second piece and gives 0; 2147483648 is one above the largest int32 and
// also gives 0.
TEST_F(VelPrefsTest, OldValueIsTheSecondDollarPiece) {
  struct Case {
    std::string text;
    int32_t value;
  };
  const Case cases[] = {
      {"a%2475", 75},        {"75", 0},      {"a$75", 75},    {"a%2475%24x", 75},
      {"a%24-12", -12},      {"a%24 8 ", 8}, {"a%24", 0},     {"a%24x", 0},
      {"a%2412x", 0},        {"a%24+-3", 0}, {"%24%2475", 0}, {"a%242147483647", 2147483647},
      {"a%242147483648", 0}, {"", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(VelPrefs::GetOldValue(c.text), c.value) << c.text;
}

TEST_F(VelPrefsTest, MissingKeyWithoutLegacyReadsZeroAndWritesNothing) {
  EXPECT_EQ(VelPrefs::GetInt("Sqwedas"), 0);
  EXPECT_EQ(VelPrefs::GetString("NKJDkasdoasidqwowioi"), "");
  // Reading must not create the key: a stored default would count as held and block a later
  // migration.
  EXPECT_EQ(store.size(), 0u);
}

TEST_F(VelPrefsTest, MigratesOnFirstReadThenAnswersFromTheStore) {
  // The legacy record is placed in the store as well, so that its deletion by the migration can be
  // observed.
  DeliverLegacy({{"Sqwedas_h12345", "a%24405"}}, /*mirrorInStore=*/true);

  EXPECT_EQ(VelPrefs::GetInt("Sqwedas"), 405);
  EXPECT_EQ(store.GetInt("Sqwedas"), 405);
  EXPECT_FALSE(store.HasKey("Sqwedas_h12345")) << "the migrated legacy entry is deleted";
  EXPECT_EQ(VelPrefs::oldEntries.size(), 1u) << "the delivered entries themselves stay";

  // The delivered entry still says 405, so reading 425 shows that the store is asked first once it
  // holds the key.
  VelPrefs::SetInt("Sqwedas", 425);
  EXPECT_EQ(VelPrefs::GetInt("Sqwedas"), 425);
}

// "75" has no dollar sign and therefore no second piece. The resulting 0 is still written, so the
// key counts as held from then on and the legacy entry is not consulted again.
TEST_F(VelPrefsTest, UnparsableLegacyValueIsWrittenAsZero) {
  DeliverLegacy({{"Sqwedas_h1", "75"}});
  EXPECT_EQ(VelPrefs::GetInt("Sqwedas"), 0);
  EXPECT_TRUE(store.HasKey("Sqwedas"));
  EXPECT_EQ(store.GetInt("Sqwedas"), 0);
}

// The stored 400 wins over the legacy 999, and since no migration takes place the legacy record is
// not deleted.
TEST_F(VelPrefsTest, HeldKeyNeverConsultsLegacy) {
  store.SetInt("Sqwedas", 400);
  DeliverLegacy({{"Sqwedas_h1", "a%24999"}}, /*mirrorInStore=*/true);

  EXPECT_EQ(VelPrefs::GetInt("Sqwedas"), 400);
  EXPECT_TRUE(store.HasKey("Sqwedas_h1"));
}

// Legacy keys are kept in encoded form, so the looked-up name has to be encoded before it is
// compared: ";" becomes %3B and the entry with 14 is found.
TEST_F(VelPrefsTest, EncodedKeyFindsItsLegacyEntry) {
  DeliverLegacy({{"St%3Bsadlwpadoasp_h77", "x%2414"}});
  EXPECT_TRUE(VelPrefs::ContainsKey("St;sadlwpadoasp"));
  EXPECT_EQ(VelPrefs::GetInt("St;sadlwpadoasp"), 14);
}

// Keys of the table that contain, or continue, one another must not claim each other's legacy
// entries; only the key itself, bare or with the legacy store's "_h" decoration, belongs to it.
struct LegacyMatchCase {
  std::string lookedUp;
  std::vector<std::string> legacyKeys;  // in delivery order
  std::string expected;                 // "" = no legacy entry belongs to the key
};

// GoogleTest finds this function through the namespace of its argument and uses it to show the
// case in failure messages, so it must stay in the same namespace as the struct.
void PrintTo(const LegacyMatchCase& c, std::ostream* os) {
  *os << "\"" << c.lookedUp << "\" expecting \"" << c.expected << "\"";
}

class LegacyMatchTest : public ProgressStoreTest,
                        public ::testing::WithParamInterface<LegacyMatchCase> {};

TEST_P(LegacyMatchTest, ContainsKeyOldIntKeyAndMigrationAgree) {
  const LegacyMatchCase& c = GetParam();
  std::vector<std::string> keys;
  std::vector<std::string> values;
  // Keys and values are filled in step because the delivery pairs them by index. An entry named
  // exactly like the looked-up key is kept out of the store, where it would count as held and
  // prevent the migration.
  for (const std::string& key : c.legacyKeys) {
    keys.push_back(key);
    // The matching entry has a value of its own, so a migration from any other entry shows.
    values.push_back(key == c.expected ? "v%2442" : "v%247");
    // A phone's shared preferences hold the legacy entries beside the new records.
    if (key != c.lookedUp) store.SetString(key, values.back());
  }
  VelPrefs::onFetchedKeys(keys, values);

  EXPECT_EQ(VelPrefs::ContainsKey(c.lookedUp), !c.expected.empty());
  EXPECT_EQ(VelPrefs::GetOldIntKey(c.lookedUp), c.expected);
  EXPECT_EQ(VelPrefs::GetInt(c.lookedUp), c.expected.empty() ? 0 : 42);
  EXPECT_EQ(store.GetInt(c.lookedUp), c.expected.empty() ? 0 : 42);
  for (const std::string& key : c.legacyKeys) {
    // An exact legacy key now names the migrated record itself, so its presence says nothing about
    // deletion.
    if (key == c.lookedUp) continue;
    EXPECT_EQ(store.HasKey(key), key != c.expected) << "only the matched entry is deleted: " << key;
  }
}

// What follows the looked-up key decides. For spawnPointKey_1, the entry spawnPointKey_10_h3 goes
// on with "0" and is refused, while spawnPointKey_1_h9 goes on with "_h9" and belongs. An ending
// such as "_3" or "_-3" is a number and is refused too.
INSTANTIATE_TEST_SUITE_P(
    CollidingKeys, LegacyMatchTest,
    ::testing::Values(
        // A charge key is contained in the other three charge keys.
        LegacyMatchCase{
            "IKLdksaldksaldkasldkaslk",
            {"HKLksllIKLdksaldksaldkasldkaslk_h11", "FBLksldsklIKLdksaldksaldkasldkaslk_h12",
             "LKVKLVBBBIKLdksaldksaldkasldkaslk_h13"},
            ""},
        LegacyMatchCase{"IKLdksaldksaldkasldkaslk",
                        {"HKLksllIKLdksaldksaldkasldkaslk_h11",
                         "FBLksldsklIKLdksaldksaldkasldkaslk_h12", "IKLdksaldksaldkasldkaslk_h10"},
                        "IKLdksaldksaldkasldkaslk_h10"},
        // A texture choice is continued by a texture purchase.
        LegacyMatchCase{"tuskdlasdklsa_1", {"tuskdlasdklsa_1_3_h5"}, ""},
        LegacyMatchCase{
            "tuskdlasdklsa_1", {"tuskdlasdklsa_1_3", "tuskdlasdklsa_1_h4"}, "tuskdlasdklsa_1_h4"},
        LegacyMatchCase{"tuskdlasdklsa_1", {"tuskdlasdklsa_1_-3_h5"}, ""},
        // Index 1 is continued by index 10.
        LegacyMatchCase{"spawnPointKey_1", {"spawnPointKey_10_h3", "spawnPointKey_10"}, ""},
        LegacyMatchCase{
            "spawnPointKey_1", {"spawnPointKey_10_h3", "spawnPointKey_1_h9"}, "spawnPointKey_1_h9"},
        // A task key is contained in a mini-task key, and continued by task 12.
        LegacyMatchCase{"TKldkaskdlskeowqpop-0-1",
                        {"MTKldkaskdlskeowqpop-0-12_h1", "TKldkaskdlskeowqpop-0-12_h2"},
                        ""},
        LegacyMatchCase{"TKldkaskdlskeowqpop-0-1",
                        {"MTKldkaskdlskeowqpop-0-1_h1", "TKldkaskdlskeowqpop-0-1_h2"},
                        "TKldkaskdlskeowqpop-0-1_h2"},
        // Family member 2's legacy key is continued by member 22's.
        LegacyMatchCase{"fDDLKSalsdalsk-128631371522",
                        {"fDDLKSalsdalsk-12863137152222", "fDDLKSalsdalsk-128631371522"},
                        "fDDLKSalsdalsk-128631371522"},
        // An exact key; the first belonging entry in delivery order wins.
        LegacyMatchCase{"Sqwedas", {"Sqwedas", "Sqwedas_h1"}, "Sqwedas"},
        LegacyMatchCase{"Sqwedas", {"Sqwedas_h1", "Sqwedas"}, "Sqwedas_h1"},
        // A decoration must be "_" and a non-number; a bare "_" or a letter is not one.
        LegacyMatchCase{"Sqwedas", {"Sqwedas_", "Sqwedash1", "xSqwedas_h1"}, ""}));

TEST_F(VelPrefsTest, FetchedKeysPairUpToTheShorterArray) {
  // Three keys meet two values, so c_h3 has no partner and is dropped.
  VelPrefs::onFetchedKeys({"a_h1", "b_h2", "c_h3"}, {"x%241", "x%242"});
  ASSERT_EQ(VelPrefs::oldEntries.size(), 2u);
  EXPECT_EQ(VelPrefs::oldEntries[1], (std::pair<std::string, std::string>("b_h2", "x%242")));
  EXPECT_FALSE(VelPrefs::ContainsKey("c"));

  VelPrefs::onFetchedKeys({"d_h4"}, {"x%244", "x%245", "x%246"});
  ASSERT_EQ(VelPrefs::oldEntries.size(), 1u) << "a new delivery replaces the old entries";
  EXPECT_EQ(VelPrefs::GetInt("d"), 4);
}

// The repeated z_h1 keeps its first place in the list but takes the value of its last delivery, 3
// instead of 1.
TEST_F(VelPrefsTest, FetchedKeysKeepDeliveryOrderAndARepeatedKeyTakesTheLaterValue) {
  VelPrefs::onFetchedKeys({"z_h1", "a_h1", "z_h1"}, {"x%241", "x%242", "x%243"});
  ASSERT_EQ(VelPrefs::oldEntries.size(), 2u);
  EXPECT_EQ(VelPrefs::oldEntries[0].first, "z_h1");
  EXPECT_EQ(VelPrefs::oldEntries[1].first, "a_h1");
  EXPECT_EQ(VelPrefs::GetInt("z"), 3);
}

// The value is cut to 32 bits and read back signed: 0x1'0000'0005 loses its upper part and leaves
// 5, 0xFFFF'FFFF becomes -1, and 2 to the power of 31 becomes -2147483648.
TEST_F(VelPrefsTest, SetLongKeepsTheLow32Bits) {
  struct Case {
    int64_t stored;
    int64_t readBack;
  };
  const Case cases[] = {
      {5, 5}, {-2, -2}, {0x1'0000'0005, 5}, {0xFFFF'FFFF, -1}, {int64_t{1} << 31, -2147483648LL},
  };
  for (const Case& c : cases) {
    VelPrefs::SetLong("VelAllScores", c.stored);
    EXPECT_EQ(VelPrefs::GetLong("VelAllScores"), c.readBack) << c.stored;
  }
}

// Keeps the callback instead of answering it, so that a test decides when the legacy entries
// arrive.
class RecordingLegacySource final : public LegacyPrefsSource {
 public:
  void FetchAllKeys(OnFetched onFetched) override { pending = std::move(onFetched); }
  OnFetched pending;
};

TEST_F(VelPrefsTest, UpgradePrefsWithoutLegacySourceCallsBackAtOnce) {
  int calls = 0;
  VelPrefs::UpgradePrefs([&] { ++calls; });
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(VelPrefs::oldEntries.empty());
}

TEST_F(VelPrefsTest, UpgradePrefsWaitsForTheLegacySource) {
  auto source = std::make_shared<RecordingLegacySource>();
  VelPrefs::SetLegacySource(source);
  int calls = 0;
  VelPrefs::UpgradePrefs([&] {
    ++calls;
    EXPECT_EQ(VelPrefs::GetInt("Sqwedas"), 345) << "entries are in place before the callback";
  });
  // The source has been asked but has not answered, so the caller must still be waiting.
  EXPECT_EQ(calls, 0);
  ASSERT_TRUE(source->pending);

  source->pending({"Sqwedas_h3"}, {"a%24345"});
  EXPECT_EQ(calls, 1);
}

TEST(VelPrefsHelperTest, SharedInstanceSurvivesSceneLoadsAndClearsWhenDestroyed) {
  testing_support::Harness harness;
  harness.runtime().scenes().Register("Empty", [](engine::Scene&) {});
  ASSERT_TRUE(harness.LoadScene("Empty"));

  // A null callback is accepted; the call still creates the helper object.
  VelPrefs::UpgradePrefs(nullptr);
  engine::GameObject* helper = VelPrefs::sharedInstance.Get();
  ASSERT_NE(helper, nullptr);
  EXPECT_EQ(helper->name, VelPrefs::kHelperObjectName);
  EXPECT_NE(helper->GetComponent<VelPrefs>(), nullptr);

  VelPrefs::UpgradePrefs(nullptr);
  EXPECT_EQ(VelPrefs::sharedInstance.Get(), helper) << "one helper per process";

  // Loading a scene replaces the objects of the previous one, so the helper has to be kept across
  // loads to be found again here.
  ASSERT_TRUE(harness.LoadScene("Empty"));
  harness.Step();
  EXPECT_EQ(VelPrefs::sharedInstance.Get(), helper);

  // Destruction completes during the step, after which the shared handle must read as empty and
  // not point at a dead object.
  engine::Destroy(*helper);
  harness.Step();
  EXPECT_FALSE(VelPrefs::sharedInstance);
}

}  // namespace
}  // namespace game
