#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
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
  void SetUp() override {
    dir = std::filesystem::temp_directory_path() /
          ("stripeveld-record-test-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }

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
    ScriptedSession session(11);
    SessionRecorder recorder;
    std::string error;
    ASSERT_TRUE(recorder.Open(recording.string(), {11, 60, "script", ""}, error)) << error;
    recorder.Follow(session.runner());
    session.Play(kBusyScript);
    recorded = session.RunUntil(22.0);
    recordedDump = StateDump::Json(session.runner());
    EXPECT_EQ(recorder.lines(), 11);
  }

  std::string error;
  std::optional<InputScript> script = InputScript::Load(recording.string(), error);
  ASSERT_TRUE(script) << error;
  EXPECT_EQ(script->seed(), 11u);
  EXPECT_EQ(script->fps(), 60);
  ScriptedSession replay(11);
  replay.Play(Read(recording));
  const std::vector<uint64_t> replayed = replay.RunUntil(22.0);
  ASSERT_EQ(replayed.size(), recorded.size());
  for (size_t i = 0; i < recorded.size(); ++i) {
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
  session.runner().onAfterFrame.Add([&] { writer.AfterFrame(session.runner()); });
  session.RunUntil(2.1);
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

}  // namespace
