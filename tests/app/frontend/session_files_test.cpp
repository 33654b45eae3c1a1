// Runs the real program headless with input scripts, recordings, replays and state dumps.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/prefs/sqlite_store.h"
#include "game/core/controller.h"

namespace {

namespace fs = std::filesystem;

/// Reads values out of one line of the state dump by path ("player.position"); enough for the
/// flat shapes the dump has.
class DumpLine {
 public:
  explicit DumpLine(std::string text) : text_(std::move(text)) {}

  /// The raw JSON text of the value at `path`, or "" when absent.
  std::string Raw(const std::string& path) const {
    // [from, end) is the part of the text still searched, and each key narrows it to that key's
    // value. For "player.position" it goes from the whole line to the player object and then to
    // the array in it.
    size_t from = 0;
    size_t end = text_.size();
    std::stringstream parts(path);
    for (std::string key; std::getline(parts, key, '.');) {
      const std::string quoted = "\"" + key + "\":";
      const size_t at = FindAtDepth(quoted, from, end);
      if (at == std::string::npos) return "";
      // Skips the key, its quotes and the colon, so `from` is on the value's first character,
      // where both helpers expect it.
      from = at + quoted.size();
      end = ValueEnd(from);
    }
    return text_.substr(from, end - from);
  }
  // Takes the quotes off a string but leaves escapes as they are. Other values, null included,
  // come back as raw text, and an absent one as "".
  std::string String(const std::string& path) const {
    const std::string raw = Raw(path);
    return raw.size() >= 2 && raw.front() == '"' ? raw.substr(1, raw.size() - 2) : raw;
  }
  // std::stod throws on an absent or null value, so a wrong path fails the test instead of reading
  // as 0.
  double Number(const std::string& path) const { return std::stod(Raw(path)); }
  // For a flat array of numbers: the brackets are cut off and the rest is split at commas, so
  // "[1,2,3]" gives three values. An absent value or "[]" gives none, which is why callers check
  // the size before indexing.
  std::vector<double> Numbers(const std::string& path) const {
    std::string raw = Raw(path);
    std::vector<double> out;
    if (raw.size() < 2) return out;
    std::stringstream items(raw.substr(1, raw.size() - 2));
    for (std::string item; std::getline(items, item, ',');) out.push_back(std::stod(item));
    return out;
  }
  const std::string& text() const { return text_; }

 private:
  // A key at the top level of the object that starts before `from` (depth 1 from there).
  size_t FindAtDepth(const std::string& quoted, size_t from, size_t end) const {
    // The object's own opening brace raises the depth to 1, and keys of nested objects sit at 2 or
    // deeper. A key of the same name further down is therefore passed over.
    int depth = 0;
    bool inString = false;
    for (size_t i = from; i < end; ++i) {
      const char c = text_[i];
      if (inString) {
        // Steps over the escaped character. `c` still holds the backslash, so an escaped quote
        // does not end the string.
        if (c == '\\') ++i;
        if (c == '"') inString = false;
        continue;
      }
      // Has to come before the quote check below: the key starts with a quote, which would
      // otherwise switch to string mode and hide it.
      if (depth == 1 && text_.compare(i, quoted.size(), quoted) == 0) return i;
      if (c == '"') inString = true;
      if (c == '{' || c == '[') ++depth;
      if (c == '}' || c == ']') --depth;
    }
    return std::string::npos;
  }
  // Finds where the value starting at `from` stops: at a comma outside all nesting, or at the
  // bracket that closes the object around it. In {"a":[1,2],"b":3} the value of a starts at 5 and
  // ends at 10, because the comma inside the array is at depth 1.
  size_t ValueEnd(size_t from) const {
    int depth = 0;
    bool inString = false;
    for (size_t i = from; i < text_.size(); ++i) {
      const char c = text_[i];
      if (inString) {
        if (c == '\\') ++i;
        if (c == '"') inString = false;
        continue;
      }
      if (c == '"') inString = true;
      if (c == '{' || c == '[') ++depth;
      if (c == '}' || c == ']') {
        // This bracket was not opened within the value, so it belongs to the enclosing object and
        // is left out.
        if (depth == 0) return i;
        --depth;
      }
      if (c == ',' && depth == 0) return i;
    }
    return text_.size();
  }

  std::string text_;
};

// Wraps the program in shell commands and keeps scripts, dumps, logs and data folders in one
// folder per test. `log_` names the output of the latest run, so a message must read it before
// another run starts.
class SessionFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test's name is part of the path, so tests within one process do not share files either.
    dir_ = fs::temp_directory_path() /
           ("stripeveld-session-files-" + std::to_string(getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    // After a failure the folder stays, so its logs and dumps can be looked at.
    if (!HasFailure()) fs::remove_all(dir_);
  }

  fs::path File(const std::string& name, const std::string& text) const {
    const fs::path path = dir_ / name;
    std::ofstream(path) << text;
    return path;
  }
  static std::string Read(const fs::path& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
  static std::vector<DumpLine> Lines(const fs::path& path) {
    std::vector<DumpLine> lines;
    std::istringstream in(Read(path));
    for (std::string line; std::getline(in, line);) lines.emplace_back(line);
    return lines;
  }

  /// Runs the program headless with the data folder `data` (a fresh one of its own when
  /// empty); the exit code. The output goes to `name`.log.
  int Run(const std::string& name, const std::string& arguments, fs::path data = {}) {
    // Runs with different names start without progress unless they pass the same `data`. Reusing a
    // name within a test would continue on the earlier run's store.
    if (data.empty()) data = dir_ / (name + "-data");
    log_ = dir_ / (name + ".log");
    const std::string command = "ASAN_OPTIONS=detect_leaks=0 SDL_AUDIODRIVER=dummy '" +
                                std::string(STRIPEVELD_PROGRAM) + "' --headless --data-dir '" +
                                data.string() + "' " + arguments + " > '" + log_.string() +
                                "' 2>&1";
    return Status(command);
  }
  /// The same without --data-dir: only for replays, which then run in a scratch folder.
  int RunReplay(const std::string& name, const std::string& arguments) {
    log_ = dir_ / (name + ".log");
    return Status("ASAN_OPTIONS=detect_leaks=0 SDL_AUDIODRIVER=dummy '" +
                  std::string(STRIPEVELD_PROGRAM) + "' " + arguments + " > '" + log_.string() +
                  "' 2>&1");
  }
  static int Status(const std::string& command) {
    // A wait status comes back, not the exit code. A run ended by a signal gives -1, which the
    // checks for 0 catch but a bare check for "not 0" accepts.
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  /// The final state dump of a scripted run of 20 s.
  DumpLine Final(const std::string& name, const fs::path& script, uint64_t seed,
                 const std::string& more = "", const fs::path& data = {}) {
    const fs::path dump = dir_ / (name + ".json");
    EXPECT_EQ(Run(name,
                  "--script '" + script.string() + "' --seed " + std::to_string(seed) +
                      " --seconds 20 --dump-state '" + dump.string() + "' " + more,
                  data),
              0)
        << Read(log_);
    // Without --dump-every a single line is expected. When there is none, an empty DumpLine is
    // returned so that the caller fails on its own checks instead of reading past the vector.
    std::vector<DumpLine> lines = Lines(dump);
    EXPECT_EQ(lines.size(), 1u);
    return lines.empty() ? DumpLine("") : lines.back();
  }

  fs::path dir_;
  fs::path log_;
};

// Plain times count from the start of the run and "+3" from the line before, so the stick is
// pushed from 15 s to 18 s. The wait after the press at 3 s is there for the game to begin.
constexpr const char* kWalk =
    R"(# Start a single-player game from the menu and walk forward for 3 s.
3 press offlineGameButton
15 joystick 0 1
+3 joystick 0 0
)";

// The three names give three fresh data folders, so the runs share nothing but the script, and the
// seed is the single input that changes for the third.
TEST_F(SessionFilesTest, TheSameScriptAndSeedGiveTheSameHashAndAnotherSeedAnother) {
  const fs::path script = File("walk.script", kWalk);
  const DumpLine first = Final("first", script, 7);
  const DumpLine again = Final("again", script, 7);
  const DumpLine other = Final("other", script, 8);
  ASSERT_EQ(first.String("hash").size(), 16u) << first.text();
  EXPECT_EQ(again.String("hash"), first.String("hash"));
  // Stronger than the equal hash: the whole dumped line has to match, character for character.
  EXPECT_EQ(again.text(), first.text());
  EXPECT_NE(other.String("hash"), first.String("hash"));
  EXPECT_EQ(first.String("state"), "kGameStateStarted");
  EXPECT_EQ(first.Number("runTime"), 20.0);
  // 20 s at 60 frames a second.
  EXPECT_EQ(first.Number("frame"), 1200.0);
}

// The recording has to carry everything the session depended on. The player's progress, seed and
// frame rate are therefore all set to something a default run would not have, so a value that got
// lost on the way would change the result.
TEST_F(SessionFilesTest, AReplayOfARecordingReproducesTheRecordedSession) {
  const fs::path script = File("busy.script", R"(3 press offlineGameButton
14 joystick 0.3 1
+0.5 drag 200 -30
+1 hold-key Space
+0.1 release-key Space
+0.5 joystick 0 0
+0 press attackButton
+1 key W
+1 hold-key D
+0.7 release-key D
+0.5 press menuButton
+0.75 press resumeButton
)");
  // A player with progress of their own: points earned in an earlier session.
  const fs::path player = dir_ / "player-data";
  // Run for its side effect: it leaves a used store in the player's folder, so that the recorded
  // session is not a first run.
  Final("earlier", script, 3, "", player);
  {
    // The block closes the store before the program is started on the same folder.
    std::unique_ptr<engine::SqlitePreferenceStore> store =
        engine::SqlitePreferenceStore::Open(player / "prefs.db");
    engine::SetActivePreferenceStore(store.get());
    game::Controller::UpdateCurrency(4321);
    // The active store is a plain pointer and `store` is destroyed at the end of this block, so it
    // is reset first.
    engine::SetActivePreferenceStore(nullptr);
  }
  const fs::path recording = dir_ / "busy.rec";
  const DumpLine recorded =
      Final("recorded", script, 21, "--fps 50 --record '" + recording.string() + "'", player);
  const std::string rec = Read(recording);
  EXPECT_NE(rec.find("# seed 21\n"), std::string::npos) << rec;
  EXPECT_NE(rec.find("# fps 50\n"), std::string::npos) << rec;
  EXPECT_NE(rec.find("3.000000 press offlineGameButton\n"), std::string::npos) << rec;
  EXPECT_NE(rec.find("# seconds 20.000000\n"), std::string::npos) << rec;

  // The recording brings its seed, frame rate, length and starting progress.
  EXPECT_TRUE(fs::exists(dir_ / "busy.rec.data" / "prefs.db"));
  // Taken after the recording and before the replay, so a later difference can only come from the
  // replay.
  const std::string progress = Read(player / "prefs.db");
  const fs::path dump = dir_ / "replayed.json";
  // No --data-dir here. The replay has to find its starting progress through the recording's path
  // and must not write to the player's folder.
  ASSERT_EQ(RunReplay("replayed",
                      "--replay '" + recording.string() + "' --dump-state '" + dump.string() + "'"),
            0)
      << Read(log_);
  const std::vector<DumpLine> replayed = Lines(dump);
  ASSERT_EQ(replayed.size(), 1u);
  EXPECT_EQ(replayed[0].String("hash"), recorded.String("hash"));
  EXPECT_EQ(replayed[0].text(), recorded.text());
  EXPECT_EQ(replayed[0].Number("frame"), 1000.0);  // 20 s at 50 frames a second
  // The amount put in before the recording, so the replay did start from the saved progress.
  EXPECT_EQ(replayed[0].Number("store.total"), 4321.0);
  EXPECT_EQ(Read(player / "prefs.db"), progress) << "a replay spent the player's own progress";

  // From other progress (a first run's) the same inputs make another session.
  const fs::path elsewhere = dir_ / "elsewhere.json";
  // Run, unlike RunReplay, passes --data-dir with a folder that does not exist yet. The inputs are
  // the same and the starting progress is not.
  ASSERT_EQ(Run("elsewhere",
                "--replay '" + recording.string() + "' --dump-state '" + elsewhere.string() + "'"),
            0);
  EXPECT_NE(Lines(elsewhere).at(0).String("hash"), recorded.String("hash"));
}

// A bad line at the end has to stop the run before the good ones act, so a script never plays
// halfway.
TEST_F(SessionFilesTest, ABrokenScriptLineIsReportedWithItsNumberAndNothingRuns) {
  const fs::path script =
      File("broken.script", "# fine so far\n3 press offlineGameButton\n4 joystick 0 2\n");
  const fs::path dump = dir_ / "never.json";
  EXPECT_NE(
      Run("broken", "--script '" + script.string() + "' --dump-state '" + dump.string() + "'"), 0);
  const std::string log = Read(log_);
  EXPECT_NE(log.find(script.string() + ":3: joystick X and Y must each be within -1..1"),
            std::string::npos)
      << log;
  EXPECT_FALSE(fs::exists(dump));
  // This run moves log_ to its own output, so the read below no longer sees the first message.
  EXPECT_NE(Run("missing", "--script '" + (dir_ / "nothing.script").string() + "'"), 0);
  EXPECT_NE(Read(log_).find("nothing.script: cannot be read"), std::string::npos) << Read(log_);
}

// One run is sampled every half second, and the samples before, during and after the push are
// compared.
TEST_F(SessionFilesTest, WalkingForwardMovesTheCatAlongItsFacingAndStoppingMakesItIdle) {
  const fs::path script = File("walk.script", kWalk);
  const fs::path series = dir_ / "walk.jsonl";
  ASSERT_EQ(Run("walk", "--script '" + script.string() +
                            "' --seed 4 --seconds 20 --dump-every 0.5 --dump-state '" +
                            series.string() + "'"),
            0)
      << Read(log_);
  const std::vector<DumpLine> lines = Lines(series);
  ASSERT_EQ(lines.size(), 40u);  // every half second of 20, the last one the end
  // The first dump is at 0.5 s, so a time maps to its index by t / 0.5 - 1: 15.0 gives 29. Times
  // start at 0.5; 0 would wrap round to a huge index. Rounding guards against a quotient that
  // falls just short of a whole number.
  auto at = [&](double runTime) -> const DumpLine& {
    return lines[static_cast<size_t>(std::lround(runTime / 0.5)) - 1];
  };
  EXPECT_EQ(at(2.5).Raw("player"), "null");  // the start menu
  EXPECT_EQ(at(2.5).String("state"), "kGameStateNotStarted");

  const DumpLine& before = at(15.0);  // the joystick goes forward right after this
  // Confirms that the index arithmetic of `at` picked the right line before anything is concluded
  // from it.
  ASSERT_EQ(before.Number("runTime"), 15.0);
  EXPECT_EQ(before.String("player.state"), "kPlayerIdle");
  // Walking or running are both accepted, since the test is about moving and not about the speed
  // reached.
  for (const double t : {16.0, 17.0, 18.0}) {
    const std::string state = at(t).String("player.state");
    EXPECT_TRUE(state == "kPlayerWalking" || state == "kPlayerRunning") << t << " s: " << state;
  }
  // Two seconds after the stick was let go, which leaves time to slow down to idle.
  const DumpLine& after = at(20.0);
  EXPECT_EQ(after.String("player.state"), "kPlayerIdle");

  const std::vector<double> from = before.Numbers("player.position");
  const std::vector<double> to = after.Numbers("player.position");
  ASSERT_EQ(from.size(), 3u);
  ASSERT_EQ(to.size(), 3u);
  constexpr double kDegrees = 3.14159265358979 / 180.0;
  const double yaw = before.Number("player.yaw") * kDegrees;
  // Projects the way covered onto the facing at the start, with yaw measured from +z towards +x:
  // at yaw 0 only the change in z counts, at 90 degrees only the one in x. Sideways movement adds
  // nothing and walking backwards gives a negative number.
  const double along = (to[0] - from[0]) * std::sin(yaw) + (to[2] - from[2]) * std::cos(yaw);
  EXPECT_GT(along, 3.0) << before.text() << "\n" << after.text();
  EXPECT_EQ(after.Number("player.health"), after.Number("player.healthMax"));
  EXPECT_EQ(after.Raw("counters.deaths"), "0");
}

}  // namespace
