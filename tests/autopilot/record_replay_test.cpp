/*
 * Checks that what a session writes to disk can be relied on afterwards. A SessionRecorder follows
 * a runner and writes its actions as script text, which InputScript loads and a second session
 * with the same seed plays again; the per-frame digests and the final state dump must match.
 * StateDumpWriter is fed after each frame and finished at the end, and its output is read back
 * line by line. Recordings with extreme values or no frames must load as well.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>

#include "autopilot/session_recorder.h"
#include "autopilot/state_dump.h"
#include "autopilot/state_dump_writer.h"
#include "tests/autopilot/scripted_session_fixture.h"

namespace {

using autopilot::InputScript;
using autopilot::SessionRecorder;
using autopilot::StateDump;
using autopilot_test::ScriptedSession;

class RecordReplayTest : public ::testing::Test {
 protected:
  // The process id in the name keeps test processes that run at the same time out of each other's
  // files.
  void SetUp() override {
    dir = std::filesystem::temp_directory_path() /
          ("stripeveld-record-test-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }

  // A file that cannot be opened gives an empty string, not an error.
  static std::string Read(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }

  std::filesystem::path dir;
};

// Taps, holds, keys, drags and the stick, some in the same frame, some between frames.
constexpr const char* kBusyScript = R"(3.0 press offlineGameButton
14 joystick 0.3 1
+0.5 drag 200 -30
+0.01 joystick -1 0.2
+1 key Space
+0.5 joystick 0 0
+0 press attackButton
+1 hold-key W
+1.234567 release-key W
+0.5 press menuButton
+0.5 press resumeButton
)";

TEST_F(RecordReplayTest, AReplayOfARecordingGivesTheRecordedSessionFrameForFrame) {
  const std::filesystem::path recording = dir / "session.rec";
  std::vector<uint64_t> recorded;
  std::string recordedDump;
  {
    // The block ends the recorder and the first session before the file is loaded and the second
    // session starts; only the digests and the dump outlive it.
    ScriptedSession session(11);
    SessionRecorder recorder;
    std::string error;
    ASSERT_TRUE(recorder.Open(recording.string(), {11, 60, "script", ""}, error)) << error;
    // The recorder follows the runner before the script is played, so that no action is applied
    // unseen.
    recorder.Follow(session.runner());
    session.Play(kBusyScript);
    // The last step falls at about 19.24 s, so every step has run by 22 s.
    recorded = session.RunUntil(22.0);
    recordedDump = StateDump::Json(session.runner());
    // One line for each of the script's eleven steps; the header lines are not counted.
    EXPECT_EQ(recorder.lines(), 11);
  }

  std::string error;
  std::optional<InputScript> script = InputScript::Load(recording.string(), error);
  ASSERT_TRUE(script) << error;
  EXPECT_EQ(script->seed(), 11u);
  EXPECT_EQ(script->fps(), 60);
  // The seed is passed by hand: Play only hands the steps to the runner and does not apply the
  // seed in the recording's header.
  ScriptedSession replay(11);
  replay.Play(Read(recording));
  const std::vector<uint64_t> replayed = replay.RunUntil(22.0);
  ASSERT_EQ(replayed.size(), recorded.size());
  for (size_t i = 0; i < recorded.size(); ++i) {
    // Stops at the first difference, which is the useful one, since later frames build on it.
    // Digests are taken after a frame, so index 0 is frame 1.
    ASSERT_EQ(replayed[i], recorded[i]) << "the replay parts at frame " << i + 1;
  }
  EXPECT_EQ(StateDump::Json(replay.runner()), recordedDump);
  // The session did something worth replaying: the cat is out and was moved.
  EXPECT_NE(recordedDump.find("\"state\":\"kGameStateStarted\""), std::string::npos)
      << recordedDump;
}

TEST_F(RecordReplayTest, ADumpSeriesHasAnObjectPerIntervalAndOneAtTheEnd) {
  ScriptedSession session(5);
  autopilot::StateDumpWriter writer;
  std::string error;
  const std::filesystem::path path = dir / "series.jsonl";
  ASSERT_TRUE(writer.Open(path.string(), 0.5, error)) << error;
  // The writer sees only the frames passed to it, so the callback must be in place before the
  // session runs.
  session.runner().onAfterFrame.Add([&] { writer.AfterFrame(session.runner()); });
  session.RunUntil(2.1);
  // Frame 126 lies between two intervals of 30 frames, so the closing object comes from this call.
  ASSERT_TRUE(writer.Finish(session.runner()));

  std::istringstream lines(Read(path));
  std::vector<std::string> objects;
  for (std::string line; std::getline(lines, line);) objects.push_back(line);
  ASSERT_EQ(objects.size(), 5u);  // 0.5, 1, 1.5, 2 and the end at 2.1
  EXPECT_NE(objects[0].find("\"runTime\":0.5,\"frame\":30,"), std::string::npos) << objects[0];
  EXPECT_NE(objects[3].find("\"frame\":120,"), std::string::npos) << objects[3];
  EXPECT_NE(objects[4].find("\"frame\":126,"), std::string::npos) << objects[4];
  // On the splash and the start menu there is no cat yet.
  EXPECT_NE(objects[0].find("\"player\":null"), std::string::npos) << objects[0];
  for (const std::string& object : objects) {
    EXPECT_EQ(object.front(), '{');
    EXPECT_EQ(object.back(), '}');
  }
}

TEST_F(RecordReplayTest, WhatTheRecorderWritesReadsBackForEveryActionAtItsExtremes) {
  constexpr float kInf = std::numeric_limits<float>::infinity();
  constexpr float kNan = std::numeric_limits<float>::quiet_NaN();
  constexpr float kMax = std::numeric_limits<float>::max();
  constexpr float kTiny = std::numeric_limits<float>::denorm_min();
  std::string bytes;
  for (int c = 1; c < 256; ++c) bytes.push_back(static_cast<char>(c));
  std::vector<autopilot::InputAction> actions;
  for (const std::string& name : {std::string(), std::string("#\"\\ \r\n"), bytes}) {
    actions.push_back(autopilot::InputAction::Press(name));
    actions.push_back(autopilot::InputAction::Hold(name));
    actions.push_back(autopilot::InputAction::Release(name));
    actions.push_back(autopilot::InputAction::Type(name, name));
  }
  for (const engine::KeyCode key : {engine::KeyCode::kA, engine::KeyCode::kEscape}) {
    actions.push_back(autopilot::InputAction::Key(key));
    actions.push_back(autopilot::InputAction::HoldKey(key));
    actions.push_back(autopilot::InputAction::ReleaseKey(key));
  }
  for (const float v : {kInf, -kInf, kNan, kMax, -kMax, kTiny, -0.f, 1.0000001f}) {
    actions.push_back(autopilot::InputAction::Drag({v, -v}));
    actions.push_back(autopilot::InputAction::Joystick({v, -v}));
  }
  // A value set by hand past the factories' ranges is held to them as it is written.
  autopilot::InputAction raw = autopilot::InputAction::Drag({});
  // Writing the field directly goes round the limits that Drag() applies, so the recorder has to
  // apply them itself.
  raw.value = {kInf, kNan};
  actions.push_back(raw);

  const std::filesystem::path path = dir / "extremes.rec";
  {
    SessionRecorder recorder;
    std::string error;
    // The rate is deliberately above the range a script accepts; unless it were lowered to kMaxFps
    // on writing, the file would not load.
    ASSERT_TRUE(recorder.Open(
        path.string(), {std::numeric_limits<uint64_t>::max(), 1'000'000, "a test", ""}, error))
        << error;
    int64_t frame = 0;
    // Each action gets a later frame than the one before, because the parser refuses a time that
    // goes backwards.
    for (const autopilot::InputAction& action : actions) recorder.Record(frame++, action);
    // This extra step is the one added to the expected size below; its time is held to
    // kMaxSeconds, as is the closing time.
    recorder.Record(std::numeric_limits<int64_t>::max(), actions.front());  // past the longest run
    recorder.Close(std::numeric_limits<int64_t>::max());
  }
  std::string error;
  const std::optional<InputScript> script = InputScript::Load(path.string(), error);
  ASSERT_TRUE(script) << error << "\n" << Read(path);
  ASSERT_EQ(script->steps().size(), actions.size() + 1);
  for (size_t i = 0; i < actions.size(); ++i) {
    const autopilot::InputAction& got = script->steps()[i].action;
    autopilot::InputAction want = actions[i];
    // Only the hand-set drag changes here: it becomes kMaxDrag across and 0 down. The others went
    // through the factory already.
    if (want.kind == autopilot::InputAction::Kind::kDrag) {
      want = autopilot::InputAction::Drag(want.value);
    }
    EXPECT_EQ(got, want) << i << ": " << InputScript::FormatAction(actions[i]);
    EXPECT_TRUE(std::isfinite(got.value.x) && std::isfinite(got.value.y)) << i;
  }
  EXPECT_EQ(script->seed(), std::numeric_limits<uint64_t>::max());
  EXPECT_EQ(script->fps(), autopilot::run_limits::kMaxFps);
  EXPECT_EQ(script->seconds(), autopilot::run_limits::kMaxSeconds);
  EXPECT_EQ(script->steps().back().time, autopilot::run_limits::kMaxSeconds);
  // Infinite drags are the longest ones; a NaN is no movement.
  const autopilot::InputAction inf = autopilot::InputAction::Drag({kInf, kNan});
  EXPECT_EQ(inf.value.x, autopilot::InputAction::kMaxDrag);
  EXPECT_EQ(inf.value.y, 0.f);
  EXPECT_EQ(autopilot::InputAction::Joystick({-kInf, 2.f}).value, engine::Vector2(-1.f, 1.f));
}

TEST_F(RecordReplayTest, ASessionOfNoFrameLeavesARecordingThatReadsBack) {
  const std::filesystem::path path = dir / "empty.rec";
  {
    SessionRecorder recorder;
    std::string error;
    ASSERT_TRUE(recorder.Open(path.string(), {}, error)) << error;
    // Zero frames make zero seconds, and a "# seconds 0" line would be refused on loading, so the
    // recording has to leave that header out.
    recorder.Close(0);
  }
  std::string error;
  const std::optional<InputScript> script = InputScript::Load(path.string(), error);
  ASSERT_TRUE(script) << error;
  EXPECT_FALSE(script->seconds());
}

TEST_F(RecordReplayTest, AnIntervalShorterThanAFrameDumpsOnceAFrame) {
  // At 1/120 s two dumps fall due within each 1/60 s frame, and 1e-300 added to a run time of
  // ordinary size leaves a double unchanged, so the writer cannot catch up by stepping one
  // interval at a time.
  for (const double every : {1e-300, 1.0 / 120}) {
    ScriptedSession session(3);
    autopilot::StateDumpWriter writer;
    std::string error;
    const std::filesystem::path path = dir / "every-frame.jsonl";
    ASSERT_TRUE(writer.Open(path.string(), every, error)) << error;
    session.runner().onAfterFrame.Add([&] { writer.AfterFrame(session.runner()); });
    session.RunUntil(0.5);
    EXPECT_EQ(writer.objects(), 30) << every;  // one for each of the 30 frames
    ASSERT_TRUE(writer.Finish(session.runner()));
    EXPECT_EQ(writer.objects(), 30) << "the last frame was written already";
  }
  autopilot::StateDumpWriter refused;
  std::string error;
  // NaN compares false with everything, so a test for values of zero or less would not catch it.
  for (const double every : {-1.0, std::nan(""), 1e300}) {
    EXPECT_FALSE(refused.Open((dir / "no.jsonl").string(), every, error)) << every;
    EXPECT_NE(error.find("positive number of seconds"), std::string::npos) << error;
  }
}

}  // namespace
