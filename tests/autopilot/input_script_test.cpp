#include "autopilot/input_script.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using autopilot::InputAction;
using autopilot::InputScript;
using engine::KeyCode;

InputScript MustParse(const std::string& text) {
  std::string error;
  std::optional<InputScript> script = InputScript::Parse(text, "s.txt", error);
  EXPECT_TRUE(script) << error;
  return script ? *script : InputScript{};
}

TEST(InputScriptTest, ReadsEveryActionWithAbsoluteAndRelativeTimesAndComments) {
  const InputScript script = MustParse(
      "# a session\n"
      "\n"
      "1.5 press offlineGameButton   # start\n"
      "+0.25 hold eatButton\n"
      "  +1 release eatButton\n"
      "4 joystick -0.5 1\n"
      "4 key Space\n"
      "+0 hold-key W\n"
      "5 release-key W\n"
      "6 drag 120 -40\n"
      "7 type nameField Big  Cat\n"
      "8 type nameField \"  #1 \\\"cub\\\" \"\n"
      "9 press \"menu button\"");
  const std::vector<std::pair<double, InputAction>> expected{
      {1.5, InputAction::Press("offlineGameButton")},
      {1.75, InputAction::Hold("eatButton")},
      {2.75, InputAction::Release("eatButton")},
      {4.0, InputAction::Joystick({-0.5f, 1.f})},
      {4.0, InputAction::Key(KeyCode::kSpace)},
      {4.0, InputAction::HoldKey(KeyCode::kW)},
      {5.0, InputAction::ReleaseKey(KeyCode::kW)},
      {6.0, InputAction::Drag({120.f, -40.f})},
      {7.0, InputAction::Type("nameField", "Big Cat")},
      {8.0, InputAction::Type("nameField", "  #1 \"cub\" ")},
      {9.0, InputAction::Press("menu button")},
  };
  ASSERT_EQ(script.steps().size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_DOUBLE_EQ(script.steps()[i].time, expected[i].first) << "step " << i;
    EXPECT_EQ(script.steps()[i].action, expected[i].second) << "step " << i;
  }
  EXPECT_EQ(script.steps()[0].line, 3);
  EXPECT_EQ(script.steps().back().line, 13);
  EXPECT_FALSE(script.seed());
}

TEST(InputScriptTest, ABadLineNamesTheFileTheLineAndWhatIsWrong) {
  struct Case {
    std::string line;
    std::string says;
  };
  const std::vector<Case> cases{
      {"soon press Play", "\"soon\" is not a time"},
      {"-1 press Play", "is not a time"},
      {"2", "a time without an action"},
      {"2 click Play", "unknown action \"click\""},
      {"2 press", "press needs a widget name"},
      {"2 press Play now", "press takes only a widget name"},
      {"2 key Spacebar", "unknown key \"Spacebar\""},
      {"2 joystick 0", "joystick needs X and Y"},
      {"2 joystick 0 up", "\"up\" is not a number"},
      {"2 joystick 0 1.5", "within -1..1"},
      {"2 drag 10 nan", "\"nan\" is not a number"},
      {"2 type nameField", "type needs a field name and a text"},
      {"2 type nameField \"open", "not closed"},
      {"2 press \"a\\qb\"", "unknown escape"},
      {"0.5 press Play", "before the previous line's"},
  };
  for (const Case& c : cases) {
    std::string error;
    const std::string text = "# header\n1 press Play\n" + c.line + "\n3 press Play\n";
    EXPECT_FALSE(InputScript::Parse(text, "walk.script", error)) << c.line;
    EXPECT_EQ(error.rfind("walk.script:3: ", 0), 0u) << c.line << " -> " << error;
    EXPECT_NE(error.find(c.says), std::string::npos) << c.line << " -> " << error;
  }
}

TEST(InputScriptTest, WrittenLinesReadBackToTheSameActionsAndFrames) {
  const std::vector<InputAction> actions{
      InputAction::Press("offlineGameButton"),
      InputAction::Hold("a \"quoted\" name"),
      InputAction::Release("#hash"),
      InputAction::Joystick({0.123456789f, -1.f}),
      InputAction::Key(KeyCode::kAlpha1),
      InputAction::HoldKey(KeyCode::kUpArrow),
      InputAction::ReleaseKey(KeyCode::kLeftShift),
      InputAction::Drag({-3.25f, 1e-7f}),
      InputAction::Type("nameField", ""),
      InputAction::Type("nameField", "  two  spaces # and a \\ and\na line"),
  };
  for (const int fps : {30, 60, 144, 1000}) {
    std::string text = "# seed 42\n# fps " + std::to_string(fps) + "\n";
    std::vector<int64_t> frames;
    for (size_t i = 0; i < actions.size(); ++i) {
      const int64_t frame = 1 + static_cast<int64_t>(i) * 977;  // odd frames, uneven times
      frames.push_back(frame);
      text += InputScript::FormatLine(static_cast<double>(frame) / fps, actions[i]) + "\n";
    }
    const InputScript script = MustParse(text);
    ASSERT_EQ(script.steps().size(), actions.size());
    for (size_t i = 0; i < actions.size(); ++i) {
      EXPECT_EQ(script.steps()[i].action, actions[i]) << InputScript::FormatAction(actions[i]);
      EXPECT_EQ(InputScript::FrameFor(script.steps()[i].time, fps), frames[i]) << fps;
    }
    EXPECT_EQ(script.seed(), 42u);
    EXPECT_EQ(script.fps(), fps);
  }
}

TEST(InputScriptTest, AStepRunsBeforeTheFirstFrameWhoseRunTimeReachesIt) {
  EXPECT_EQ(InputScript::FrameFor(0.0, 60), 0);
  EXPECT_EQ(InputScript::FrameFor(1.0, 60), 60);
  EXPECT_EQ(InputScript::FrameFor(1.001, 60), 61);  // between frames: the next one
  EXPECT_EQ(InputScript::FrameFor(0.5, 1), 1);
}

}  // namespace
