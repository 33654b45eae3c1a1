// The start-up timings: the lines --timings writes, read back, and the stages the real program
// marks, in the order a start and an exit must take them.

#include "app/frontend/start_timings.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/prefs/sqlite_store.h"
#include "tests/support/temp_dir.h"

namespace {

TEST(StartTimingsTest, LinesReadBackOrAreRefused) {
  struct Case {
    const char* line;
    bool read;
    const char* stage;
    int64_t ns;
  };
  const Case cases[] = {
      {"timing: main 0.0 ms @123", true, "main", 123},
      {"timing: first game frame 61.8 ms @33597946131920\n", true, "first game frame",
       33597946131920},
      {"timing: scene A @B 1.0 ms @7", true, "scene A @B", 7},
      {"timing: main 0.0 ms @", false, "", 0},
      {"timing: main 0.0 ms @12x", false, "", 0},
      {"timing: main 0.0 @12", false, "", 0},
      {"timing: 0.0 ms @12", false, "", 0},
      {"timings: main 0.0 ms @12", false, "", 0},
      {"LocalAnalytics > app activated", false, "", 0},
      {"", false, "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    std::string stage = "unchanged";
    int64_t ns = -1;
    ASSERT_EQ(app::ReadTimingLine(c.line, stage, ns), c.read);
    if (!c.read) {
      EXPECT_EQ(stage, "unchanged");
      EXPECT_EQ(ns, -1);
      continue;
    }
    EXPECT_EQ(stage, c.stage);
    EXPECT_EQ(ns, c.ns);
  }
}

TEST(StartTimingsTest, MarksRoundTripThroughTheirLinesAndMarkOnceKeepsTheFirst) {
  app::StartTimings& timings = app::StartTimings::Get();
  const size_t before = timings.entries().size();
  timings.MarkOnce("a stage of this test");
  timings.MarkOnce("a stage of this test");
  timings.Mark("another stage of this test");
  ASSERT_EQ(timings.entries().size(), before + 2);
  const auto& first = timings.entries()[before];
  const auto& second = timings.entries()[before + 1];
  EXPECT_LE(first.at, second.at);
  std::string stage;
  int64_t ns = 0;
  ASSERT_TRUE(app::ReadTimingLine(timings.Line(second), stage, ns));
  EXPECT_EQ(stage, "another stage of this test");
  EXPECT_EQ(
      ns,
      std::chrono::duration_cast<std::chrono::nanoseconds>(second.at.time_since_epoch()).count());
}

// The real program: every stage once, in order, and what the session saved is in the store.
TEST(StartTimingsTest, TheProgramMarksItsStagesInOrderAndLeavesItsStoreAndFilesWhole) {
  engine::test::TempDir dir;
  const std::filesystem::path log = dir.path() / "timings.txt";
  const std::filesystem::path out = dir.path() / "out.txt";
  const std::filesystem::path dump = dir.path() / "dump.json";
  const std::string command =
      "ASAN_OPTIONS=detect_leaks=0 SDL_AUDIODRIVER=dummy '" + std::string(STRIPEVELD_PROGRAM) +
      "' --headless --seconds 0.5 --timings --data-dir '" + dir.path().string() +
      "' --dump-state '" + dump.string() + "' > '" + out.string() + "' 2> '" + log.string() + "'";
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << engine::test::ReadBytes(log);
  std::vector<std::string> stages;
  std::vector<int64_t> times;
  std::ifstream in(log);
  std::string line;
  while (std::getline(in, line)) {
    std::string stage;
    int64_t ns = 0;
    if (!app::ReadTimingLine(line, stage, ns)) continue;
    stages.push_back(stage);
    times.push_back(ns);
  }
  // A run may end without taking its scene apart ("runtime torn down" and "session closed"
  // are then not reached), but never before its store is closed.
  const std::vector<std::string> order = {"main",         "options read", "store opened",
                                          "runtime made", "first frame",  "first game frame",
                                          "last frame",   "store closed", "exit"};
  size_t next = 0;
  for (const std::string& stage : stages) {
    if (next < order.size() && stage == order[next]) ++next;
  }
  EXPECT_EQ(next, order.size()) << engine::test::ReadBytes(log);
  for (const std::string& stage : order) {
    EXPECT_EQ(std::count(stages.begin(), stages.end(), stage), 1) << stage;
  }
  for (size_t i = 1; i < times.size(); ++i) EXPECT_LE(times[i - 1], times[i]) << stages[i];
  // The store was closed (its write-ahead log folded into the file and removed) and the
  // session's first values reached the file before the process was gone.
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "prefs.db-wal"));
  auto store = engine::SqlitePreferenceStore::Open(dir.path() / "prefs.db");
  ASSERT_TRUE(store->IsPersistent());
  EXPECT_TRUE(store->HasKey("Music")) << engine::test::ReadBytes(log);
  // Standard output went to a file, held in a buffer until the end: its last line, the summary,
  // is there, and so is the whole state dump.
  const std::string printed = engine::test::ReadBytes(out);
  EXPECT_NE(printed.find("quest items collected"), std::string::npos) << printed;
  const std::string state = engine::test::ReadBytes(dump);
  ASSERT_FALSE(state.empty());
  EXPECT_EQ(state.front(), '{');
  EXPECT_EQ(state[state.find_last_not_of(" \n")], '}');
}

}  // namespace
