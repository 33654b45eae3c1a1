/*
 * Puts the SQLite preference store through starts and saves that go wrong, and checks that the
 * file on disk keeps its last good state. The usual path is that WriteProgress leaves a cleanly
 * closed store and records its bytes, a second open meets an injected fault, a permission, a size
 * limit or another holder, and the session goes on in memory. Afterwards the bytes are compared
 * and a plain open has to find the old progress. The troubled store must be closed before that
 * last open, because a store still open on the file makes the next one read-only.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/prefs/sqlite_store.h"
#include "tests/engine/prefs/child_process.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_dir.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using test::WithSuffix;

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// Fails every change of the file from the `failAt`-th on (counting writes and commits from 1),
// as a process killed there would leave it: nothing after that point reaches the file.
SqliteStoreOptions KilledAt(int failAt, int code = SQLITE_IOERR_WRITE) {
  // std::function copies its target, so the counter sits behind a shared pointer: copies of the
  // callback go on with one count instead of each starting again from 0.
  auto steps = std::make_shared<int>(0);
  SqliteStoreOptions options;
  options.fault = [steps, failAt, code](SqliteStoreStep step) {
    // Opening is let through uncounted, so the store starts as persistent and failAt = 1 means the
    // first write after that.
    if (step == SqliteStoreStep::kOpen) return SQLITE_OK;
    // The test is >= and not ==, so the fault stays once it is reached: failAt = 3 gives OK, OK,
    // then the code from the third change on.
    return ++*steps >= failAt ? code : SQLITE_OK;
  };
  return options;
}

// The counterpart of KilledAt: the open step alone gets the code, which sends the store into its
// unsaved mode from the start.
SqliteStoreOptions FailingAtOpen(int code) {
  SqliteStoreOptions options;
  options.fault = [code](SqliteStoreStep step) {
    return step == SqliteStoreStep::kOpen ? code : SQLITE_OK;
  };
  return options;
}

class SqliteStoreSafetyTest : public ::testing::Test {
 protected:
  // A player's store some way into the game, closed cleanly (no journal files beside it).
  void WriteProgress() {
    {
      auto store = SqlitePreferenceStore::Open(file);
      ASSERT_TRUE(store->IsPersistent());
      store->SetInt("points", 3500);
      store->SetInt("total", 3600);
      store->SetString("name", "Kiara");
      store->SetFloat("volume", 0.5f);
    }
    // SQLite deletes the write-ahead log when the last connection closes cleanly. Its absence
    // shows that the main file holds the whole state, so comparing that one file later is enough.
    ASSERT_FALSE(fs::exists(WithSuffix(file, "-wal")));
    bytes = test::ReadBytes(file);
  }

  void ExpectProgress(const PreferenceStore& store) {
    EXPECT_EQ(store.GetInt("points"), 3500);
    EXPECT_EQ(store.GetInt("total"), 3600);
    EXPECT_EQ(store.GetString("name"), "Kiara");
    // 0.5 is exact in binary, so plain equality holds after the round trip.
    EXPECT_EQ(store.GetFloat("volume"), 0.5f);
  }

  // The next start, with nothing in the way: the progress is there and nothing was moved.
  void ExpectNextStartHasTheProgress() {
    // Looked at before the open below, so a moved file is blamed on the troubled run and not on
    // this one.
    EXPECT_FALSE(fs::exists(WithSuffix(file, ".corrupt-1")));
    test::LogCapture log;
    auto store = SqlitePreferenceStore::Open(file);
    EXPECT_TRUE(store->IsPersistent());
    EXPECT_EQ(store->SaveProblem(), "");
    ExpectProgress(*store);
    // WriteProgress does not set this key. Tests use it as a marker for what an unsaved session
    // wrote.
    EXPECT_FALSE(store->HasKey("spent")) << "a write of the unsaved run reached the file";
    EXPECT_EQ(log.Problems(), "");
  }

  test::TempDir dir;
  // Built from dir, so dir has to stay declared above it: members are initialised in order of
  // declaration.
  fs::path file = dir.path() / "prefs.db";
  std::string bytes;
};

TEST_F(SqliteStoreSafetyTest, TroubleAtStartKeepsTheFileAndPlaysWithItsProgress) {
  struct Case {
    int code;
    const char* reason;
  };
  // The three SQLITE_IOERR codes are extended codes that share the primary code in their low byte
  // (SQLITE_IOERR_WRITE is 778, and 778 & 0xff is 10), which is why one reason text serves them
  // all.
  const Case cases[] = {
      {SQLITE_FULL, "disk full"},
      {SQLITE_IOERR_WRITE, "I/O error"},
      {SQLITE_IOERR_SHMSIZE, "I/O error"},
      {SQLITE_IOERR_FSYNC, "I/O error"},
      {SQLITE_READONLY, "the file is read-only"},
      {SQLITE_BUSY, "another program holds the file"},
      {SQLITE_CANTOPEN, "unable to open database file"},
  };
  WriteProgress();
  // One WriteProgress serves all the cases, since each must leave the file as it found it. A case
  // that changed it would make the later ones fail too.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    {
      test::LogCapture log;
      auto store = SqlitePreferenceStore::Open(file, FailingAtOpen(c.code));
      EXPECT_FALSE(store->IsPersistent());
      EXPECT_EQ(store->SaveProblem(), c.reason);
      ExpectProgress(*store);
      store->SetInt("spent", 1);
      // Without a file there is no transaction to open, but the function must still run and its
      // changes must be readable.
      store->Atomically([&] { store->SetInt("points", 0); });
      EXPECT_EQ(store->GetInt("points"), 0);
      // The one line comes from the open. The single write and the batch after it add none, so a
      // long unsaved session does not flood the log.
      ASSERT_EQ(log.lines().size(), 1u) << log.Problems();
      EXPECT_TRUE(Contains(log.lines()[0].text, std::string("progress cannot be saved: ") +
                                                    c.reason + ". " + file.string()))
          << log.lines()[0].text;
    }
    // The scope above has closed the store, so this also covers whatever closing might write.
    EXPECT_EQ(test::ReadBytes(file), bytes);
    ExpectNextStartHasTheProgress();
  }
}

TEST_F(SqliteStoreSafetyTest, AFileSizeLimitAtStartKeepsTheFile) {
  WriteProgress();
  // The child may not grow any file, as under a quota; its store cannot make its shared-memory
  // index beside the database.
  int readEnd = -1;
  // The limit is set in a child because an unprivileged process cannot raise a hard limit again,
  // and it would hold for all later tests in this process.
  const pid_t child = test::Fork(
      [&](int fd) {
        // Failed expectations in the child would be lost with it, so it sends its findings as text
        // and the parent judges them.
        std::string report;
        {
          test::LogCapture log;
          // Growing a file past the limit raises SIGXFSZ, which ends the process by default. With
          // the signal ignored the write returns an error that SQLite can report.
          signal(SIGXFSZ, SIG_IGN);
          rlimit limit{0, 0};
          setrlimit(RLIMIT_FSIZE, &limit);
          auto store = SqlitePreferenceStore::Open(file);
          report = std::string("persistent=") + (store->IsPersistent() ? "yes" : "no") +
                   "\nproblem=" + store->SaveProblem() +
                   "\npoints=" + std::to_string(store->GetInt("points")) +
                   "\nlines=" + std::to_string(log.lines().size()) + "\n";
        }
        // The limit concerns files and not pipes, so the report still gets through.
        if (write(fd, report.data(), report.size()) < 0) _exit(4);
      },
      readEnd);
  ASSERT_GT(child, 0);
  // The pipe is read before waitpid, because a child blocked on a full pipe would not exit.
  const std::string report = test::ReadAll(readEnd);
  close(readEnd);
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  // The newline is part of the searched text, so "lines=1" cannot match "lines=10".
  EXPECT_TRUE(Contains(report, "persistent=no\n")) << report;
  EXPECT_TRUE(Contains(report, "lines=1\n")) << report;
  EXPECT_TRUE(Contains(report, "points=3500\n")) << report;
  EXPECT_EQ(test::ReadBytes(file), bytes);
  ExpectNextStartHasTheProgress();
}

TEST_F(SqliteStoreSafetyTest, AStoreThatCannotBeWrittenIsPlayedReadOnly) {
  // SQLite's own read-only open, as it opens a file the process may not write.
  WriteProgress();
  {
    test::LogCapture log;
    SqliteStoreOptions options;
    options.readOnly = true;
    auto store = SqlitePreferenceStore::Open(file, options);
    EXPECT_FALSE(store->IsPersistent());
    EXPECT_EQ(store->SaveProblem(), "the file is read-only");
    ExpectProgress(*store);
    store->SetInt("spent", 1);
    EXPECT_EQ(store->GetInt("spent"), 1);
    ASSERT_EQ(log.lines().size(), 1u) << log.Problems();
  }
  EXPECT_EQ(test::ReadBytes(file), bytes);
  ExpectNextStartHasTheProgress();
}

// Root writes whatever the permissions say, so these two show nothing when run as root.
TEST_F(SqliteStoreSafetyTest, AReadOnlyFileOnDiskIsPlayedReadOnly) {
  if (geteuid() == 0) GTEST_SKIP() << "root may write a read-only file";
  WriteProgress();
  fs::permissions(file, fs::perms::owner_read | fs::perms::group_read);
  {
    test::LogCapture log;
    auto store = SqlitePreferenceStore::Open(file);
    EXPECT_FALSE(store->IsPersistent());
    ExpectProgress(*store);
    EXPECT_EQ(log.lines().size(), 1u) << log.Problems();
  }
  // Write permission has to be back before the next start, which is expected to be persistent.
  fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(test::ReadBytes(file), bytes);
  ExpectNextStartHasTheProgress();
}

TEST_F(SqliteStoreSafetyTest, AReadOnlyFolderIsPlayedReadOnly) {
  if (geteuid() == 0) GTEST_SKIP() << "root may write into a read-only folder";
  WriteProgress();
  // Without write permission on the folder no file can be created beside the database, though the
  // database itself stays writable. The execute bit stays, as the file could not be reached
  // without it.
  fs::permissions(dir.path(), fs::perms::owner_read | fs::perms::owner_exec);
  {
    test::LogCapture log;
    auto store = SqlitePreferenceStore::Open(file);
    EXPECT_FALSE(store->IsPersistent());
    ExpectProgress(*store);
    EXPECT_EQ(log.lines().size(), 1u) << log.Problems();
  }
  // Restored for the next start, and so that the temporary folder can be emptied again.
  fs::permissions(dir.path(), fs::perms::owner_all);
  EXPECT_EQ(test::ReadBytes(file), bytes);
  ExpectNextStartHasTheProgress();
}

TEST_F(SqliteStoreSafetyTest, ASecondStoreOnTheFilePlaysReadOnlyAndNamesTheFirst) {
  WriteProgress();
  auto first = SqlitePreferenceStore::Open(file);
  ASSERT_TRUE(first->IsPersistent());
  first->SetInt("points", 4600);
  {
    test::LogCapture log;
    // Both stores live in this process, so the lock has to work between two opens of one process
    // too. Classic fcntl locks, which belong to the process, would not conflict here by
    // themselves.
    auto second = SqlitePreferenceStore::Open(file);
    EXPECT_FALSE(second->IsPersistent());
    EXPECT_EQ(second->SaveProblem(),
              "another copy of the program (process " + std::to_string(getpid()) + ") has it open");
    EXPECT_EQ(second->GetInt("points"), 4600) << "the first one's latest progress";
    second->SetInt("points", 5100);
    EXPECT_EQ(log.lines().size(), 1u) << log.Problems();
  }
  // A write after the second store has closed shows that its closing did not disturb the first
  // one's hold on the file.
  first->SetInt("total", 4700);
  // Released first, or the next open would be one more read-only copy.
  first.reset();
  auto after = SqlitePreferenceStore::Open(file);
  EXPECT_TRUE(after->IsPersistent());
  EXPECT_EQ(after->GetInt("points"), 4600) << "the second copy overwrote the first";
  EXPECT_EQ(after->GetInt("total"), 4700);
}

TEST_F(SqliteStoreSafetyTest, ALockOfAnotherProcessHoldsUntilItDies) {
  WriteProgress();
  int readEnd = -1;
  const pid_t child = test::Fork(
      [&](int fd) {
        auto store = SqlitePreferenceStore::Open(file);
        std::int32_t persistent = store->IsPersistent() ? 1 : 0;
        // Sent once the store is open. The parent waits for it before its own open, as otherwise
        // the two would race for the lock.
        if (write(fd, &persistent, sizeof persistent) != sizeof persistent) _exit(4);
        for (;;) pause();  // holds the store until killed
      },
      readEnd);
  ASSERT_GT(child, 0);
  std::int32_t persistent = 0;
  ASSERT_TRUE(test::ReadAck(readEnd, persistent));
  EXPECT_EQ(persistent, 1);
  {
    test::LogCapture log;
    auto second = SqlitePreferenceStore::Open(file);
    EXPECT_FALSE(second->IsPersistent());
    // The parentheses belong to the match, so process 12 is not found in "(process 123)".
    EXPECT_TRUE(Contains(second->SaveProblem(), "(process " + std::to_string(child) + ")"))
        << second->SaveProblem();
    ExpectProgress(*second);
  }
  kill(child, SIGKILL);
  int status = 0;
  // Waiting makes sure that the process has ended, and its lock with it, before the next open.
  waitpid(child, &status, 0);
  close(readEnd);
  // The dead process's lock file is still there, naming it; the lock itself went with it.
  EXPECT_EQ(test::ReadBytes(SqlitePreferenceStore::LockFileFor(file)),
            std::to_string(child) + "\n");
  {
    auto store = SqlitePreferenceStore::Open(file);
    EXPECT_TRUE(store->IsPersistent()) << store->SaveProblem();
    EXPECT_EQ(test::ReadBytes(SqlitePreferenceStore::LockFileFor(file)),
              std::to_string(getpid()) + "\n");
  }
  ExpectNextStartHasTheProgress();
}

TEST_F(SqliteStoreSafetyTest, ValuesBeyond32BitsAreClampedWithOneLineEach) {
  WriteProgress();
  {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    // SetInt could not produce these rows, so they are written with plain SQL. 9999999999 is above
    // INT_MAX (2147483647), 1099511627776 is 2^40 and needs more than the 32 bits of a float,
    // 'edge' is INT_MAX itself and must pass unclamped, and 'odd' has a kind the store does not
    // know.
    ASSERT_EQ(sqlite3_exec(db,
                           "UPDATE prefs SET ival = 9999999999 WHERE key = 'points';"
                           "UPDATE prefs SET ival = -9999999999 WHERE key = 'total';"
                           "UPDATE prefs SET ival = 1099511627776 WHERE key = 'volume';"
                           "INSERT INTO prefs VALUES('edge', 0, 2147483647, NULL, NULL);"
                           "INSERT INTO prefs VALUES('odd', 7, 1, NULL, NULL);",
                           nullptr, nullptr, nullptr),
              SQLITE_OK)
        << sqlite3_errmsg(db);
    sqlite3_close(db);
  }
  test::LogCapture log;
  auto store = SqlitePreferenceStore::Open(file);
  EXPECT_TRUE(store->IsPersistent());
  EXPECT_EQ(store->GetInt("points"), INT_MAX);
  EXPECT_EQ(store->GetInt("total"), INT_MIN);
  EXPECT_EQ(store->GetInt("edge"), INT_MAX);
  EXPECT_FALSE(store->HasKey("odd"));
  EXPECT_EQ(store->GetString("name"), "Kiara");
  EXPECT_EQ(store->GetFloat("volume"), 0.5f) << "bits beyond a float: the readable copy";
  // One line each for 'points', 'total', 'volume' and 'odd'; 'edge' fits and logs nothing.
  ASSERT_EQ(log.lines().size(), 4u) << log.Problems();
  EXPECT_TRUE(Contains(log.Problems(), "key 'points' holds 9999999999")) << log.Problems();
  EXPECT_TRUE(Contains(log.Problems(), "key 'total' holds -9999999999")) << log.Problems();
  EXPECT_TRUE(Contains(log.Problems(), "key 'odd' has an unknown kind 7")) << log.Problems();
  EXPECT_TRUE(Contains(log.Problems(), "key 'volume' holds float bits")) << log.Problems();
  EXPECT_FALSE(fs::exists(WithSuffix(file, ".corrupt-1")));
}

// A batch of four writes, its process killed before each of its five changes of the file (the
// writes and the commit) in turn, and once after it: the file holds all of it or none.
TEST_F(SqliteStoreSafetyTest, ABatchKilledAtAnyWriteLandsWholeOrNotAtAll) {
  WriteProgress();
  const int changes = 5;
  // The successful round has to come last. Failed rounds leave points at 3500, so each starts from
  // there and reads 3500 - 500 = 3000; after a success the next round would read 2500.
  for (int failAt = 1; failAt <= changes + 1; ++failAt) {
    SCOPED_TRACE("killed at change " + std::to_string(failAt));
    {
      test::LogCapture log;
      auto store = SqlitePreferenceStore::Open(file, KilledAt(failAt));
      ASSERT_TRUE(store->IsPersistent());
      store->Atomically([&] {
        store->SetInt("points", store->GetInt("points") - 500);
        EXPECT_EQ(store->GetInt("points"), 3000) << "reads inside see the batch";
        store->Atomically([&] { store->SetInt("strength", 345); });  // joins the outer batch
        store->DeleteKey("name");
        store->SetFloat("volume", 0.25f);
      });
      // The session goes on with the new values either way.
      EXPECT_EQ(store->GetInt("points"), 3000);
      EXPECT_EQ(store->GetInt("strength"), 345);
      EXPECT_FALSE(store->HasKey("name"));
      if (failAt <= changes) {
        ASSERT_EQ(log.lines().size(), 1u) << log.Problems();
        // Four are points, strength from the nested call, the deletion of name, and volume. The
        // commit is the fifth change of the file but is not counted in the message.
        EXPECT_TRUE(Contains(log.lines()[0].text, "could not save 4 changes made together"))
            << log.lines()[0].text;
        EXPECT_TRUE(Contains(log.lines()[0].text, "first key 'points'")) << log.lines()[0].text;
      } else {
        EXPECT_EQ(log.Problems(), "");
      }
    }
    auto reopened = SqlitePreferenceStore::Open(file);
    if (failAt <= changes) {
      ExpectProgress(*reopened);
      EXPECT_FALSE(reopened->HasKey("strength"));
    } else {
      EXPECT_EQ(reopened->GetInt("points"), 3000);
      EXPECT_EQ(reopened->GetInt("strength"), 345);
      EXPECT_FALSE(reopened->HasKey("name"));
      EXPECT_EQ(reopened->GetFloat("volume"), 0.25f);
    }
  }
}

TEST_F(SqliteStoreSafetyTest, AFailedBatchLeavesTheNextOneFree) {
  WriteProgress();
  auto store = SqlitePreferenceStore::Open(file, KilledAt(1, SQLITE_FULL));
  {
    // Takes the first batch's line, so the capture below counts just the later failures.
    test::LogCapture log;
    store->Atomically([&] {
      store->SetInt("points", 1);
      store->SetInt("total", 2);
    });
  }
  // The fault stays (the disk is still full); the store still opens a new batch each time and
  // logs each failure once.
  test::LogCapture log;
  store->Atomically([&] { store->SetInt("points", 3); });
  store->SetInt("single", 4);
  ASSERT_EQ(log.lines().size(), 2u) << log.Problems();
  // This is SQLite's own message for SQLITE_FULL, not the shorter reason the store gives when it
  // fails at the start.
  EXPECT_TRUE(Contains(log.lines()[0].text, "(database or disk is full)")) << log.Problems();
  EXPECT_TRUE(Contains(log.lines()[1].text, "could not save key 'single'")) << log.Problems();
  store.reset();
  ExpectNextStartHasTheProgress();
}

}  // namespace
}  // namespace engine
