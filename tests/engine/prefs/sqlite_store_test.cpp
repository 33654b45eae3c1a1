/*
 * Checks what the preference store makes of the file it finds, and that what it has saved outlives
 * a kill. A damaged file is moved aside under a free .corrupt-N name and a fresh store takes its
 * place, while a valid database of another version or layout stays untouched and the session runs
 * in memory. Two parameterised suites cover these outcomes with one kind of table: a case supplies
 * bytes, the test puts them at the store's path, opens the store and compares the disk afterwards.
 * The last two tests fork a child that reports through a pipe, so a kill or a size limit strikes
 * the child alone.
 */
#include "engine/prefs/sqlite_store.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "tests/engine/prefs/child_process.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_dir.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using test::WithSuffix;

// Bytes of a real store holding `count` keys of 100-character text.
std::string RealStoreBytes(const fs::path& file, int count) {
  {
    // The scope closes the store before its bytes are read, so they are complete without journal
    // files.
    auto store = SqlitePreferenceStore::Open(file);
    // One batch means one commit, which keeps a store of 3000 keys quick to build.
    store->Atomically([&] {
      for (int i = 0; i < count; ++i)
        store->SetString("k" + std::to_string(i), std::string(100, 'v'));
    });
  }
  std::string bytes = test::ReadBytes(file);
  // Leaves the place free, so that the caller decides what stands there when the store under test
  // opens.
  fs::remove(file);
  return bytes;
}

class SqliteStoreTest : public ::testing::Test {
 protected:
  test::TempDir dir;
  fs::path file = dir.path() / "prefs.db";
};

TEST_F(SqliteStoreTest, CreatesParentFoldersAndReopensCleanly) {
  const fs::path nested = dir.path() / "a" / "b" / "prefs.db";
  {
    test::LogCapture log;
    auto store = SqlitePreferenceStore::Open(nested);
    EXPECT_TRUE(store->IsPersistent());
    store->SetInt("volume", 3);
    EXPECT_EQ(log.Problems(), "");
  }
  EXPECT_TRUE(fs::is_regular_file(nested));
  test::LogCapture log;
  // The temporary store lives until the end of this statement, so it is closed again before the
  // log is checked.
  EXPECT_EQ(SqlitePreferenceStore::Open(nested)->GetInt("volume"), 3);
  EXPECT_EQ(log.Problems(), "");
}

TEST_F(SqliteStoreTest, ManyWritesSurviveReopen) {
  {
    auto store = SqlitePreferenceStore::Open(file);
    // The remainder makes each key written twice: k0 gets 0 and then 1500, k1 gets 1 and then
    // 1501. The reopened store must therefore hold 1500 + i, and the default of -1 would give away
    // a missing key.
    for (int i = 0; i < 3000; ++i) store->SetInt("k" + std::to_string(i % 1500), i);
  }
  auto store = SqlitePreferenceStore::Open(file);
  for (int i = 0; i < 1500; ++i) ASSERT_EQ(store->GetInt("k" + std::to_string(i), -1), 1500 + i);
}

TEST_F(SqliteStoreTest, ZeroLengthFileIsAnEmptyStore) {
  // SQLite takes a file of no bytes for an empty database, so this is a new store and not a
  // damaged one.
  test::WriteBytes(file, "");
  {
    test::LogCapture log;
    auto store = SqlitePreferenceStore::Open(file);
    EXPECT_TRUE(store->IsPersistent());
    EXPECT_EQ(log.Problems(), "");
    store->SetInt("volume", 8);
  }
  EXPECT_FALSE(fs::exists(WithSuffix(file, ".corrupt-1")));
  EXPECT_EQ(SqlitePreferenceStore::Open(file)->GetInt("volume"), 8);
}

// One way to prepare the file, used by the damaged and the kept suites alike. The name becomes
// part of the test's name, so it has to be unique within its table and made of letters, digits or
// underscores.
struct CorruptCase {
  const char* name;
  // Returns the bytes to put at `file`; may build a real store there first.
  std::function<std::string(const fs::path& file)> bytes;
};

// Expects a `from` that is not empty. The layout case below swaps two words of five letters, so no
// byte of the database shifts and just the names differ.
std::string ReplaceAll(std::string text, std::string_view from, std::string_view to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at)) {
    text.replace(at, from.size(), to);
    // Goes on behind the inserted text, since a replacement that contains `from` would otherwise
    // be found again without end.
    at += to.size();
  }
  return text;
}

const CorruptCase kCorruptCases[] = {
    {"RandomBytes",
     [](const fs::path&) {
       // The fixed seed gives the same bytes on each run, so a failure can be repeated.
       std::mt19937 random(7);
       std::string bytes(8192, '\0');
       for (char& c : bytes) c = static_cast<char>(random());
       return bytes;
     }},
    {"ShortText", [](const fs::path&) { return std::string("hello"); }},
    {"TextFile", [](const fs::path&) { return std::string("[audio]\nvolume = 3\n", 19); }},
    {"TruncatedToHalf",
     [](const fs::path& file) {
       std::string bytes = RealStoreBytes(file, 3000);
       // The header at the front survives, so the file still looks like an SQLite database but
       // ends before the pages its header counts.
       bytes.resize(bytes.size() / 2);
       return bytes;
     }},
    {"PagesOverwritten",
     [](const fs::path& file) {
       std::string bytes = RealStoreBytes(file, 3000);
       // Starts at 8192 to leave the header alone and spoils one byte in three after that, so the
       // file is recognised as a database and the damage shows when the later pages are read.
       for (std::size_t i = 8192; i < bytes.size(); i += 3) bytes[i] = '\x5a';
       return bytes;
     }},
};

class SqliteStoreCorruptTest : public SqliteStoreTest,
                               public ::testing::WithParamInterface<CorruptCase> {};

TEST_P(SqliteStoreCorruptTest, MovesTheFileAsideAndStartsFresh) {
  // Called before the file is written, since the case may build a real store at this path and
  // remove it again.
  const std::string original = GetParam().bytes(file);
  test::WriteBytes(file, original);
  const fs::path moved = WithSuffix(file, ".corrupt-1");
  {
    test::LogCapture log;
    auto store = SqlitePreferenceStore::Open(file);
    EXPECT_TRUE(store->IsPersistent());
    // The cases made from a real store had this key, so its absence shows that the new store took
    // nothing over from the damaged file.
    EXPECT_FALSE(store->HasKey("k1"));
    store->SetString("fresh", "yes");
    ASSERT_EQ(log.lines().size(), 1u) << log.Problems();
    const std::string& line = log.lines()[0].text;
    // The space matters: the moved file's path begins with the same text, so without it
    // "prefs.db.corrupt-1" would pass for a mention of the original.
    EXPECT_NE(line.find(file.string() + " "), std::string::npos) << line;
    EXPECT_NE(line.find(moved.string()), std::string::npos) << line;
  }
  EXPECT_EQ(test::ReadBytes(moved), original);
  test::LogCapture log;
  EXPECT_EQ(SqlitePreferenceStore::Open(file)->GetString("fresh"), "yes");
  EXPECT_EQ(log.Problems(), "");
}

INSTANTIATE_TEST_SUITE_P(Files, SqliteStoreCorruptTest, ::testing::ValuesIn(kCorruptCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SqliteStoreTest, MovesAsideUnderAFreeNameWithItsSiblings) {
  test::WriteBytes(file, "not a database, certainly");
  test::WriteBytes(WithSuffix(file, "-wal"), "stale wal");
  // Number 1 is taken by a file and number 2 just by a sibling, so 3 is the first number free for
  // the database and its journal files together.
  test::WriteBytes(WithSuffix(file, ".corrupt-1"), "older");
  test::WriteBytes(WithSuffix(file, ".corrupt-2-shm"), "older shm");
  {
    test::LogCapture log;
    auto store = SqlitePreferenceStore::Open(file);
    EXPECT_TRUE(store->IsPersistent());
    store->SetInt("volume", 1);
    EXPECT_NE(log.Problems().find(WithSuffix(file, ".corrupt-3").string()), std::string::npos)
        << log.Problems();
  }
  EXPECT_EQ(test::ReadBytes(WithSuffix(file, ".corrupt-1")), "older");
  EXPECT_EQ(test::ReadBytes(WithSuffix(file, ".corrupt-2-shm")), "older shm");
  EXPECT_EQ(test::ReadBytes(WithSuffix(file, ".corrupt-3")), "not a database, certainly");
  // The log has to move too. Left behind, it would lie beside the new database under the very name
  // SQLite looks for.
  EXPECT_EQ(test::ReadBytes(WithSuffix(file, ".corrupt-3-wal")), "stale wal");
  EXPECT_EQ(SqlitePreferenceStore::Open(file)->GetInt("volume"), 1);
}

// Valid databases this store cannot use, and things that are no file at all: nothing says they
// are damaged, so they stay where they are and nothing is saved over them.
const CorruptCase kKeptCases[] = {
    {"NewerFormatVersion",
     [](const fs::path& file) {
       std::string bytes = RealStoreBytes(file, 10);
       // SQLite keeps user_version as four big-endian bytes from offset 60, so byte 63 is the
       // lowest. Setting that one is enough while the version plus one fits in a byte.
       bytes[63] = static_cast<char>(SqlitePreferenceStore::kFormatVersion + 1);  // user_version
       return bytes;
     }},
    {"OtherTableLayout",
     [](const fs::path& file) {
       // Renames the table (and its index) in the schema page: a valid database, wrong layout.
       return ReplaceAll(RealStoreBytes(file, 10), "prefs", "prefx");
     }},
};

class SqliteStoreKeptTest : public SqliteStoreTest,
                            public ::testing::WithParamInterface<CorruptCase> {};

TEST_P(SqliteStoreKeptTest, LeavesTheFileAsItIsAndSavesNothing) {
  const std::string original = GetParam().bytes(file);
  test::WriteBytes(file, original);
  {
    test::LogCapture log;
    auto store = SqlitePreferenceStore::Open(file);
    EXPECT_FALSE(store->IsPersistent());
    // The two cases fail for different reasons, so the text is not fixed here but has to reappear
    // in the log line below.
    EXPECT_FALSE(store->SaveProblem().empty());
    store->SetString("fresh", "yes");
    EXPECT_EQ(store->GetString("fresh"), "yes");
    ASSERT_EQ(log.lines().size(), 1u) << log.Problems();
    EXPECT_NE(log.lines()[0].text.find("progress cannot be saved: " + store->SaveProblem()),
              std::string::npos)
        << log.lines()[0].text;
  }
  EXPECT_EQ(test::ReadBytes(file), original);
  EXPECT_FALSE(fs::exists(WithSuffix(file, ".corrupt-1")));
}

INSTANTIATE_TEST_SUITE_P(Files, SqliteStoreKeptTest, ::testing::ValuesIn(kKeptCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SqliteStoreTest, AFolderInThePlaceOfTheFileStaysAndNothingIsSaved) {
  // Creating a folder inside makes `file` itself a folder, and one with contents that must
  // survive.
  fs::create_directories(file / "inside");
  test::LogCapture log;
  auto store = SqlitePreferenceStore::Open(file);
  EXPECT_FALSE(store->IsPersistent());
  EXPECT_EQ(store->SaveProblem(), file.string() + " is a folder, not a file");
  EXPECT_TRUE(fs::is_directory(file / "inside"));
  EXPECT_FALSE(fs::exists(WithSuffix(file, ".corrupt-1")));
  ASSERT_EQ(log.lines().size(), 1u) << log.Problems();
}

TEST_F(SqliteStoreTest, KeepsWorkingInMemoryWhenNoFileCanBeMade) {
  const fs::path blocker = dir.path() / "blocker";
  // A regular file as the parent stops the folder and the database from being made, and unlike
  // permissions it stops root as well.
  test::WriteBytes(blocker, "a file where a folder should be");
  test::LogCapture log;
  auto store = SqlitePreferenceStore::Open(blocker / "prefs.db");
  EXPECT_FALSE(store->IsPersistent());
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_EQ(log.lines()[0].level, LogLevel::kError);
  EXPECT_NE(log.lines()[0].text.find(blocker.string()), std::string::npos) << log.lines()[0].text;
  store->SetInt("volume", 4);
  store->Atomically([&] { store->SetString("name", "Kiara"); });
  EXPECT_EQ(store->GetInt("volume"), 4);
  EXPECT_EQ(store->GetString("name"), "Kiara");
  EXPECT_EQ(test::ReadBytes(blocker), "a file where a folder should be");
}

// The round is part of the key (round 2, write 17 is r2k17), so rounds do not overwrite each other
// and the writes of earlier ones can be checked again.
std::string RoundKey(int round, int i) {
  return "r" + std::to_string(round) + "k" + std::to_string(i);
}

TEST_F(SqliteStoreTest, EveryAcknowledgedWriteSurvivesSigkill) {
  std::mt19937 random(20240613);
  std::uniform_int_distribution<int> killAfter(50, 2000);
  std::vector<int> acknowledged;  // per round
  for (int round = 0; round < 6; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const int target = killAfter(random);
    int readEnd = -1;
    const pid_t child = test::Fork(
        [&](int fd) {
          auto store = SqlitePreferenceStore::Open(file);
          if (!store->IsPersistent()) _exit(3);
          // The bound is far above the largest target of 2000, so the child is still busy writing
          // when the kill comes.
          for (std::int32_t i = 0; i < 10'000'000; ++i) {
            store->SetInt(RoundKey(round, i), i);
            // Sent after SetInt has returned, which is the promise under test: a number in the
            // pipe stands for a write that must survive.
            if (write(fd, &i, sizeof i) != sizeof i) _exit(4);
          }
        },
        readEnd);
    ASSERT_GT(child, 0);
    int acks = 0;
    std::int32_t value = 0;
    while (acks < target && test::ReadAck(readEnd, value)) {
      // The child sends its loop index, so the value equals the number of acknowledgements read
      // before it.
      ASSERT_EQ(value, acks);
      ++acks;
    }
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_EQ(acks, target) << "child stopped early, status " << status;
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
    // Acknowledgements still in the pipe count too: the child had returned from those writes.
    while (test::ReadAck(readEnd, value)) ++acks;
    close(readEnd);
    acknowledged.push_back(acks);

    test::LogCapture log;
    // Declared inside the loop, so it is closed at the end of the round and the next child can
    // take the lock.
    auto store = SqlitePreferenceStore::Open(file);
    EXPECT_TRUE(store->IsPersistent());
    EXPECT_EQ(log.Problems(), "");
    // Earlier rounds are read again as well, so a recovery that lost older data would show.
    for (int r = 0; r <= round; ++r) {
      for (int i = 0; i < acknowledged[r]; ++i) {
        ASSERT_EQ(store->GetInt(RoundKey(r, i), -1), i) << RoundKey(r, i);
      }
    }
  }
  EXPECT_FALSE(fs::exists(WithSuffix(file, ".corrupt-1")));
}

TEST_F(SqliteStoreTest, AWriteTheDiskRefusesIsLoggedWithItsKeyAndKeptInMemory) {
  // The child caps its file size (as a full disk would) and reports back in text.
  int readEnd = -1;
  const pid_t child = test::Fork(
      [&](int fd) {
        std::string report;
        {
          test::LogCapture log;
          // Opened before the limit is set, so the start succeeds and the refusal comes later, in
          // the middle of the session.
          auto store = SqlitePreferenceStore::Open(file);
          // Ignored so that a write past the limit returns an error instead of ending the child.
          signal(SIGXFSZ, SIG_IGN);
          rlimit limit{256 * 1024, 256 * 1024};
          setrlimit(RLIMIT_FSIZE, &limit);
          const std::string big(20000, 'x');
          int failedAt = -1;
          // 40 values of 20000 bytes come to 800000, well over the limit of 262144, so a refusal
          // is due before the loop runs out. The first log line marks the key that met it.
          for (int i = 0; i < 40 && failedAt < 0; ++i) {
            store->SetString("big" + std::to_string(i), big + std::to_string(i));
            if (!log.lines().empty()) failedAt = i;
          }
          if (failedAt >= 0) {
            const std::string key = "big" + std::to_string(failedAt);
            report = "key=" + key + "\nline=" + log.lines()[0].text + "\ncached=" +
                     (store->GetString(key) == big + std::to_string(failedAt) ? "yes" : "no") +
                     "\n";
          } else {
            report = "no failure\n";
          }
        }
        if (write(fd, report.data(), report.size()) < 0) _exit(4);
      },
      readEnd);
  ASSERT_GT(child, 0);
  const std::string report = test::ReadAll(readEnd);
  close(readEnd);
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  const std::size_t keyAt = report.find("key=");
  ASSERT_NE(keyAt, std::string::npos) << report;
  // Cuts out what follows "key=" up to the line's end: in "key=big12\n" the newline is at 9, and 9
  // - 0 - 4 gives the five characters of big12.
  const std::string key = report.substr(keyAt + 4, report.find('\n', keyAt) - keyAt - 4);
  EXPECT_NE(report.find("line=SqlitePreferenceStore > could not save key '" + key + "'"),
            std::string::npos)
      << report;
  EXPECT_NE(report.find("cached=yes"), std::string::npos) << report;
}

}  // namespace
}  // namespace engine
