/*
 * Runs one set of tests against both the memory store and the SQLite store, so that the two keep
 * the same contract. A maker type builds each store, and most tests write, call Reopen and read
 * back, which for SQLite shows that the data reached the file. Any problem caught in the log fails
 * the test. A separate test covers the process-wide active store and its fallback.
 */
#include "engine/prefs/preference_store.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/prefs/memory_store.h"
#include "engine/prefs/sqlite_store.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_dir.h"

namespace engine {
namespace {

// Makes a store and "reopens" it: the file store closes and reopens its file; the memory store
// has no file, so it stays the same object.
struct MemoryStoreMaker {
  std::unique_ptr<PreferenceStore> Make() { return std::make_unique<MemoryPreferenceStore>(); }
  std::unique_ptr<PreferenceStore> Reopen(std::unique_ptr<PreferenceStore> store) { return store; }
};

struct SqliteStoreMaker {
  // Lives as long as the maker, so the database file is still there when the store is opened
  // again.
  test::TempDir dir;
  std::unique_ptr<PreferenceStore> Make() {
    auto store = SqlitePreferenceStore::Open(dir.path() / "prefs.db");
    // Checked on each open, so a store that is not kept on disk fails here and not later as a
    // puzzling missing value.
    EXPECT_TRUE(store->IsPersistent());
    return store;
  }
  std::unique_ptr<PreferenceStore> Reopen(std::unique_ptr<PreferenceStore> store) {
    // The old store has to close its file before the new one opens it. Otherwise the test would
    // not show that closing alone leaves the data complete.
    store.reset();
    return Make();
  }
};

template <class Maker>
class PreferenceStoreTest : public ::testing::Test {
 protected:
  void SetUp() override { store = maker.Make(); }
  // For SQLite this replaces the store object, so a reference taken earlier must not be used
  // afterwards.
  void Reopen() { store = maker.Reopen(std::move(store)); }

  test::LogCapture log;  // any warning is a failure, checked in TearDown
  // Members are destroyed in reverse order: the store closes its database first, then the maker
  // removes the folder, and the log goes last.
  Maker maker;
  std::unique_ptr<PreferenceStore> store;

  void TearDown() override { EXPECT_EQ(log.Problems(), ""); }
};

using Makers = ::testing::Types<MemoryStoreMaker, SqliteStoreMaker>;
class MakerNames {
 public:
  // GoogleTest calls this with each type in the list to name the test suites, instead of numbering
  // them.
  template <class T>
  static std::string GetName(int) {
    return std::is_same_v<T, MemoryStoreMaker> ? "Memory" : "Sqlite";
  }
};
TYPED_TEST_SUITE(PreferenceStoreTest, Makers, MakerNames);

TYPED_TEST(PreferenceStoreTest, MissingKeysReadAsDefaults) {
  // The fixture is a template base class, so its members have to be reached through this.
  auto& store = *this->store;
  EXPECT_FALSE(store.HasKey("volume"));
  EXPECT_EQ(store.GetInt("volume"), 0);
  EXPECT_EQ(store.GetFloat("volume"), 0.f);
  EXPECT_EQ(store.GetString("volume"), "");
  EXPECT_EQ(store.GetInt("volume", 7), 7);
  EXPECT_EQ(store.GetFloat("volume", 2.5f), 2.5f);
  EXPECT_EQ(store.GetString("volume", "loud"), "loud");
}

TYPED_TEST(PreferenceStoreTest, ValuesRoundTripThroughReopen) {
  const std::vector<int> ints = {0, 1, -1, 42, INT_MAX, INT_MIN};
  // The floats are compared exactly. Values such as 0.1f and the smallest denormal would show any
  // loss from rounding or from a trip through short decimal text.
  const std::vector<float> floats = {0.f,
                                     1.5f,
                                     -3.25f,
                                     0.1f,
                                     std::numeric_limits<float>::max(),
                                     std::numeric_limits<float>::lowest(),
                                     std::numeric_limits<float>::denorm_min(),
                                     std::numeric_limits<float>::infinity(),
                                     -std::numeric_limits<float>::infinity()};
  // The explicit length of 10 keeps the zero byte and what follows it. The last text is not valid
  // UTF-8 and must still come back unchanged.
  const std::vector<std::string> texts = {"",
                                          "x",
                                          "Lioness",
                                          std::string(100000, 'z'),
                                          std::string("nul\0inside", 10),
                                          "\xff\xfe not utf-8"};
  for (std::size_t i = 0; i < ints.size(); ++i)
    this->store->SetInt("i" + std::to_string(i), ints[i]);
  for (std::size_t i = 0; i < floats.size(); ++i) {
    this->store->SetFloat("f" + std::to_string(i), floats[i]);
  }
  for (std::size_t i = 0; i < texts.size(); ++i) {
    this->store->SetString("s" + std::to_string(i), texts[i]);
  }
  this->Reopen();
  for (std::size_t i = 0; i < ints.size(); ++i) {
    // The fallback 99 is not among the stored values, so a lost key cannot pass for a stored 0.
    // The loops below choose their fallbacks the same way.
    EXPECT_EQ(this->store->GetInt("i" + std::to_string(i), 99), ints[i]) << i;
  }
  for (std::size_t i = 0; i < floats.size(); ++i) {
    EXPECT_EQ(this->store->GetFloat("f" + std::to_string(i), 99.f), floats[i]) << i;
  }
  for (std::size_t i = 0; i < texts.size(); ++i) {
    EXPECT_EQ(this->store->GetString("s" + std::to_string(i), "?"), texts[i]) << i;
  }
}

TYPED_TEST(PreferenceStoreTest, FloatsKeepSignOfZeroAndNaN) {
  this->store->SetFloat("negativeZero", -0.f);
  this->store->SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
  this->Reopen();
  ASSERT_TRUE(this->store->HasKey("negativeZero"));
  // Negative zero equals zero and NaN does not equal itself, so a plain comparison would prove
  // nothing for either. The fallback 1 is neither negative nor NaN, so a lost value fails both
  // checks.
  EXPECT_TRUE(std::signbit(this->store->GetFloat("negativeZero", 1.f)));
  EXPECT_TRUE(std::isnan(this->store->GetFloat("nan", 1.f)));
}

TYPED_TEST(PreferenceStoreTest, UnusualKeysAndValuesRoundTripExactly) {
  // Holds characters with a meaning in SQL, in bound parameters, in format strings or in
  // line-based files, along with a zero byte and the empty string. A store has to treat them all
  // as plain data.
  const std::vector<std::string> samples = {
      "a;b",
      "@home",
      "#tag",
      "100%",
      "it's",
      "say \"hi\"",
      "two words",
      " padded ",
      "Ümlaut ключ 🐯",
      "'); DROP TABLE prefs; --",
      "?1",
      ":name",
      "$x",
      "%s%n",
      "back\\slash",
      "line\nbreak",
      "tab\there",
      std::string("nul\0key", 7),
      "",
  };
  for (std::size_t i = 0; i < samples.size(); ++i) {
    // Each sample is stored under its neighbour, wrapping round at the end, so each serves once as
    // a key and once as a value. The empty last key, for example, holds "a;b".
    this->store->SetString(samples[i], samples[(i + 1) % samples.size()]);
  }
  this->Reopen();
  for (std::size_t i = 0; i < samples.size(); ++i) {
    EXPECT_TRUE(this->store->HasKey(samples[i])) << samples[i];
    EXPECT_EQ(this->store->GetString(samples[i], "?"), samples[(i + 1) % samples.size()])
        << samples[i];
  }
  // The key "a" would exist if "a;b" had been cut at the semicolon, and "IT'S" would match if keys
  // were compared without regard to case.
  EXPECT_FALSE(this->store->HasKey("a"));
  EXPECT_FALSE(this->store->HasKey("IT'S"));
}

TYPED_TEST(PreferenceStoreTest, KeysAreCaseSensitive) {
  this->store->SetInt("Volume", 3);
  this->store->SetInt("volume", 4);
  this->Reopen();
  EXPECT_EQ(this->store->GetInt("Volume"), 3);
  EXPECT_EQ(this->store->GetInt("volume"), 4);
  EXPECT_FALSE(this->store->HasKey("VOLUME"));
}

TYPED_TEST(PreferenceStoreTest, SettingAnotherKindReplacesTheValue) {
  // Good only until Reopen, so the later lines go through this->store again.
  auto& store = *this->store;
  store.SetInt("k", 5);
  store.SetString("k", "five");
  this->Reopen();
  EXPECT_TRUE(this->store->HasKey("k"));
  EXPECT_EQ(this->store->GetString("k"), "five");
  // A key holds one kind at a time. Reading it as another kind gives the fallback and does not
  // convert the value.
  EXPECT_EQ(this->store->GetInt("k", -1), -1);
  EXPECT_EQ(this->store->GetFloat("k", -1.f), -1.f);
  this->store->SetFloat("k", 0.5f);
  this->Reopen();
  EXPECT_EQ(this->store->GetFloat("k"), 0.5f);
  EXPECT_EQ(this->store->GetString("k", "none"), "none");
  EXPECT_EQ(this->store->GetInt("k", -1), -1);
}

TYPED_TEST(PreferenceStoreTest, OverwriteAndDeleteLast) {
  this->store->SetInt("a", 1);
  this->store->SetInt("a", 2);
  this->store->SetInt("b", 3);
  this->store->DeleteKey("b");
  // Deleting a key that was never set does nothing, and it must not log a warning either, since
  // TearDown would fail on one.
  this->store->DeleteKey("never-set");
  this->Reopen();
  EXPECT_EQ(this->store->GetInt("a"), 2);
  EXPECT_FALSE(this->store->HasKey("b"));
  EXPECT_EQ(this->store->GetInt("b", -1), -1);
}

TYPED_TEST(PreferenceStoreTest, AtomicallyCommitsEveryWrite) {
  this->store->SetInt("gone", 1);
  this->store->Atomically([&] {
    this->store->SetInt("score", 10);
    this->store->SetString("name", "Nala");
    this->store->DeleteKey("gone");
    // A nested call joins the outer one, and its write is kept when the outer call commits.
    this->store->Atomically([&] { this->store->SetFloat("speed", 2.5f); });
  });
  this->Reopen();
  EXPECT_EQ(this->store->GetInt("score"), 10);
  EXPECT_EQ(this->store->GetString("name"), "Nala");
  EXPECT_EQ(this->store->GetFloat("speed"), 2.5f);
  EXPECT_FALSE(this->store->HasKey("gone"));
}

TYPED_TEST(PreferenceStoreTest, AtomicallyRollsBackWhenTheBodyThrows) {
  auto& store = *this->store;
  store.SetInt("score", 1);
  store.SetString("name", "Nala");
  EXPECT_THROW(store.Atomically([&] {
    // Score is written twice so that undoing only the last write would leave 2. The rollback has
    // to return to 1, the value from before the transaction.
    store.SetInt("score", 2);
    store.SetInt("score", 3);
    store.SetInt("added", 4);
    store.DeleteKey("name");
    // This nested call finishes normally, yet its write must vanish with the outer one.
    store.Atomically([&] { store.SetFloat("inner", 1.f); });
    EXPECT_EQ(store.GetInt("score"), 3);  // visible inside the transaction
    throw std::runtime_error("abandon");
  }),
               std::runtime_error);
  // The first pass reads the live store, which must already show the old values. The second reads
  // after reopening, to show that nothing abandoned reached the file.
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass == 0 ? "before reopen" : "after reopen");
    EXPECT_EQ(this->store->GetInt("score"), 1);
    EXPECT_EQ(this->store->GetString("name"), "Nala");
    EXPECT_FALSE(this->store->HasKey("added"));
    EXPECT_FALSE(this->store->HasKey("inner"));
    this->Reopen();
  }
  // The store still takes writes and transactions afterwards.
  this->store->Atomically([&] { this->store->SetInt("score", 5); });
  this->Reopen();
  EXPECT_EQ(this->store->GetInt("score"), 5);
}

TYPED_TEST(PreferenceStoreTest, NestedThrowCaughtByOuterUndoesOnlyTheNestedWrites) {
  auto& store = *this->store;
  store.Atomically([&] {
    store.SetInt("outer", 1);
    try {
      // The throw takes outer back from 2 to 1 and removes inner. As the exception is caught
      // inside the outer body, that transaction goes on and still commits the write to after.
      store.Atomically([&] {
        store.SetInt("outer", 2);
        store.SetInt("inner", 2);
        throw std::runtime_error("inner fails");
      });
    } catch (const std::runtime_error&) {
    }
    store.SetInt("after", 3);
  });
  this->Reopen();
  EXPECT_EQ(this->store->GetInt("outer"), 1);
  EXPECT_FALSE(this->store->HasKey("inner"));
  EXPECT_EQ(this->store->GetInt("after"), 3);
}

TEST(ActivePreferenceStoreTest, FallsBackToAProcessWideMemoryStore) {
  // Passing null selects the fallback store, so the test starts the same way whatever store was
  // active before.
  SetActivePreferenceStore(nullptr);
  PreferenceStore& fallback = ActivePreferenceStore();
  fallback.SetInt("activeStoreTest", 9);
  EXPECT_EQ(&ActivePreferenceStore(), &fallback);
  EXPECT_EQ(ActivePreferenceStore().GetInt("activeStoreTest"), 9);

  MemoryPreferenceStore mine;
  // The active store is set by pointer and mine is a local, so it has to be unset again before
  // this test returns.
  SetActivePreferenceStore(&mine);
  EXPECT_EQ(&ActivePreferenceStore(), &mine);
  EXPECT_FALSE(ActivePreferenceStore().HasKey("activeStoreTest"));
  SetActivePreferenceStore(nullptr);
  // The fallback is the same object as before, not a new one, so what was written to it is still
  // there.
  EXPECT_EQ(&ActivePreferenceStore(), &fallback);
  // The fallback lives as long as the process, so the key is removed to keep it from reaching
  // other tests.
  fallback.DeleteKey("activeStoreTest");
}

}  // namespace
}  // namespace engine
