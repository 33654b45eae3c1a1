// The real program on a data folder: what it leaves in the progress store.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "engine/prefs/sqlite_store.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

class ProgressStoreRunTest : public ::testing::Test {
 protected:
  fs::path Store() const { return dir.path() / "prefs.db"; }

  // Runs the program on the folder; `background` returns at once.
  int Run(const std::string& name, const std::string& arguments, bool background = false) {
    const std::string command =
        "ASAN_OPTIONS=detect_leaks=0 SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy '" +
        std::string(STRIPEVELD_PROGRAM) + "' --data-dir '" + dir.path().string() + "' " +
        arguments + " > '" + Log(name).string() + "' 2>&1" + (background ? " &" : "");
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  fs::path Log(const std::string& name) const { return dir.path() / (name + ".log"); }

  engine::test::TempDir dir;
};

TEST_F(ProgressStoreRunTest, RunsNobodyPlaysKeepTheStoredVolumes) {
  const std::string runs[] = {
      "--headless --no-autopilot --seconds 5",
      "--screenshot '" + (dir.path() / "shot.png").string() + "' --at 3",
  };
  for (const std::string& arguments : runs) {
    SCOPED_TRACE(arguments);
    {
      auto store = engine::SqlitePreferenceStore::Open(Store());
      ASSERT_TRUE(store->IsPersistent());
      store->SetString("Frjasdksajdaskjkj", "asdlsdkasdsa");  // past the first run
      store->SetFloat("Music", 0.8f);
      store->SetFloat("SFX", 0.6f);
    }
    ASSERT_EQ(Run("run", arguments), 0) << engine::test::ReadBytes(Log("run"));
    auto store = engine::SqlitePreferenceStore::Open(Store());
    EXPECT_FLOAT_EQ(store->GetFloat("Music"), 0.8f);
    EXPECT_FLOAT_EQ(store->GetFloat("SFX"), 0.6f);
  }
}

TEST_F(ProgressStoreRunTest, ASecondCopyOnTheFolderSavesNothingUntilTheFirstIsGone) {
  const fs::path lock = engine::SqlitePreferenceStore::LockFileFor(Store());
  // A long session, stopped by the test once the second copy has been seen to.
  ASSERT_EQ(Run("first", "--headless --seconds 86400", true), 0);
  std::string holder;
  for (int i = 0; i < 600 && holder.empty(); ++i) {  // a watchdog, not a timing assertion
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    holder = engine::test::ReadBytes(lock);
    if (!holder.empty() && holder.back() == '\n') holder.pop_back();
  }
  ASSERT_FALSE(holder.empty()) << engine::test::ReadBytes(Log("first"));
  const pid_t first = std::stoi(holder);

  ASSERT_EQ(Run("second", "--headless --seconds 2"), 0);
  const std::string second = engine::test::ReadBytes(Log("second"));
  EXPECT_NE(second.find("progress cannot be saved: another copy of the program (process " + holder +
                        ") has it open"),
            std::string::npos)
      << second;
  EXPECT_NE(second.find("prefs.db (not saved this run)"), std::string::npos) << second;

  // The first copy dies as a crash would; the next start takes its lock over.
  ASSERT_EQ(kill(first, SIGKILL), 0);
  for (int i = 0; i < 600 && kill(first, 0) == 0; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  ASSERT_EQ(Run("third", "--headless --seconds 2"), 0);
  const std::string third = engine::test::ReadBytes(Log("third"));
  EXPECT_EQ(third.find("cannot be saved"), std::string::npos) << third;
  EXPECT_EQ(third.find("not saved this run"), std::string::npos) << third;
}

}  // namespace
