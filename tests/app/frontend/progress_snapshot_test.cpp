// The progress kept beside a recording: its start files are copied in and out, and nothing
// else in the folders involved is touched.

#include "app/frontend/progress_snapshot.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// Each test starts with an empty `root` that holds just an empty data folder. Clearing it first
// removes what an aborted run with the same process id may have left.
class ProgressSnapshotTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root = fs::temp_directory_path() / ("stripeveld-snapshot-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "data");
  }
  void TearDown() override { fs::remove_all(root); }

  // The stream is a temporary, so the file is complete and closed when Write returns and can be
  // copied at once.
  static void Write(const fs::path& path, const std::string& text) { std::ofstream(path) << text; }
  static std::string Read(const fs::path& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }

  fs::path root;
};

// The snapshot folder may hold a user's own files, so Save must replace the store's files by name
// and not empty the folder.
TEST_F(ProgressSnapshotTest, SavingReplacesOnlyTheStartFilesOfAFolderThatHoldsOthers) {
  Write(root / "data" / "prefs.db", "progress");
  const fs::path snapshot = app::ProgressSnapshot::PathFor((root / "run.rec").string());
  fs::create_directories(snapshot);
  Write(snapshot / "notes.txt", "mine");
  // SQLite looks for a -wal file beside the database it opens. An old one left next to a newly
  // copied prefs.db would be taken for part of it.
  Write(snapshot / "prefs.db-wal", "stale log of an older store");

  std::string error;
  ASSERT_TRUE(app::ProgressSnapshot::Save(root / "data", snapshot, error)) << error;
  EXPECT_EQ(Read(snapshot / "prefs.db"), "progress");
  EXPECT_FALSE(fs::exists(snapshot / "prefs.db-wal")) << "a log the store does not have";
  EXPECT_EQ(Read(snapshot / "notes.txt"), "mine");

  // A recording named so that its snapshot folder is the data folder itself loses nothing.
  ASSERT_TRUE(app::ProgressSnapshot::Save(root / "data", root / "data", error)) << error;
  // Removing the target's files before copying would destroy the source here, because both are one
  // folder.
  EXPECT_EQ(Read(root / "data" / "prefs.db"), "progress");
}

// A missing snapshot means a start from nothing: Restore succeeds and clears the store's files.
// Otherwise a replay would quietly begin from whatever progress the scratch folder held.
TEST_F(ProgressSnapshotTest, RestoringWithoutASnapshotLeavesNoProgressBehind) {
  const fs::path scratch = root / "scratch";
  fs::create_directories(scratch);
  Write(scratch / "prefs.db", "someone's progress");
  std::string error;
  ASSERT_TRUE(app::ProgressSnapshot::Restore(root / "missing.rec.data", scratch, error)) << error;
  EXPECT_TRUE(fs::is_directory(scratch));
  EXPECT_FALSE(fs::exists(scratch / "prefs.db"));

  // Restores into the same scratch folder again, this time from a folder that does hold a store.
  Write(root / "data" / "prefs.db", "recorded progress");
  ASSERT_TRUE(app::ProgressSnapshot::Restore(root / "data", scratch, error)) << error;
  EXPECT_EQ(Read(scratch / "prefs.db"), "recorded progress");
}

}  // namespace
