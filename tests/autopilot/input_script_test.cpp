/*
 * Checks the text form of a play session in both directions. InputScript::Parse turns text into
 * steps with a time, an action and a source line, and reads seed, fps and seconds from header
 * comments; FormatLine turns an action back into a line of that text. FrameFor ties a step's time
 * to a frame number, so a round trip can be compared by frame as well as by action.
 */
#include "autopilot/input_script.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using autopilot::InputAction;
using autopilot::InputScript;
using engine::KeyCode;

// A parse failure is recorded without ending the test, and the caller gets an empty script, so the
// loops over steps() below sit behind an assertion on its size.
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
  // A plus sign counts from the step before: 1.5 + 0.25 gives 1.75, a further 1 gives 2.75, and +0
  // stays at 4. Bare words of a text are joined by single spaces, so the two between Big and Cat
  // become one, while a quoted text keeps its spaces and its #.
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
  // Lines count from 1, comments and blanks included: the first step follows one of each, and the
  // eleventh is ten lines further on.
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
      {"2 drag 1e300 0", "within -1000000..1000000 pixels"},
      {"2 press \"a\\u12\"", "four hex digits"},
      {"2 press \"a\\ud800\"", "half of a UTF-16 pair"},
      // Times a frame count cannot hold, or beyond any run, are refused at load.
      {"86400.5 press Play", "beyond the longest run, 86400 s"},
      {"1e300 press Play", "beyond the longest run"},
      {"+86400 press Play", "after the lines before it"},
      // The header lines a recording's replay is set up from are checked as the options are.
      {"# seed -1", "the seed must be a whole number from 0 to 2^64 - 1"},
      {"# seed 18446744073709551616", "the seed must be a whole number"},
      {"# fps 0", "the fps must be a whole number of frames a second from 1 to 1000"},
      {"# fps 1000000", "from 1 to 1000"},
      {"# fps 60.5", "from 1 to 1000"},
      {"# seconds nan", "the seconds must be a positive number of seconds, at most 86400"},
      {"# seconds 1e308", "at most 86400"},
      {"# seconds 0", "a positive number"},
  };
  for (const Case& c : cases) {
    std::string error;
    // The line under test is the third, after a valid step at 1 s. That step makes 0.5 a move back
    // in time and takes +86400 to 86401 s, past the limit.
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
  // Times such as 978 / 60 = 16.3 s have no exact binary form, and FrameFor rounds a time between
  // frames up, so a written time that came back slightly late could land on frame 979 instead of
  // 978.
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

TEST(InputScriptTest, AnyNameOrTextComesBackWhateverItsCharacters) {
  // Every byte from 1 to 255 (control characters, a carriage return, UTF-8's high bytes) and a
  // NUL, in a widget name and in a typed text.
  std::string every(1, '\0');
  // The counter is an int because an eight-bit type could never reach 256 and the loop would not
  // end. With the NUL already in place, the string holds all 256 byte values.
  for (int c = 1; c < 256; ++c) every.push_back(static_cast<char>(c));
  const std::vector<InputAction> actions{InputAction::Press(every), InputAction::Type(every, every),
                                         InputAction::Press("a\rb"), InputAction::Hold("\x7f"),
                                         InputAction::Type("f", "line\r\n")};
  std::string text;
  for (const InputAction& action : actions) {
    const std::string line = InputScript::FormatLine(1.0, action);
    // A script holds one step a line, so a raw line end inside a name would cut the step in two;
    // it has to be written as an escape.
    EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos) << "one line: " << line;
    text += line + "\n";
  }
  const InputScript script = MustParse(text);
  ASSERT_EQ(script.steps().size(), actions.size());
  for (size_t i = 0; i < actions.size(); ++i) EXPECT_EQ(script.steps()[i].action, actions[i]);
  // The escapes are JSON's, \uXXXX included.
  EXPECT_EQ(MustParse("1 type f \"caf\\u00e9\\u0001\\/\\b\\f\"").steps()[0].action,
            InputAction::Type("f", "caf\xc3\xa9\x01/\b\f"));
}

TEST(InputScriptTest, TheHeaderSaysHowTheRunWasMadeAndOtherCommentsStayComments) {
  // The seed is 2^64 - 1, the largest one accepted. The third line opens with a header's word but
  // goes on as a sentence, so it must neither set the seconds nor be refused, unlike "# seconds
  // nan" above.
  const InputScript script = MustParse(
      "# seed 18446744073709551615\n# fps 1000\n# seconds are counted from the start\n"
      "# seconds 86400\n");
  EXPECT_EQ(script.seed(), 18446744073709551615u);
  EXPECT_EQ(script.fps(), 1000);
  EXPECT_EQ(script.seconds(), 86400.0);
  // The last moment of the longest run at the highest rate is still a whole count of frames.
  EXPECT_EQ(InputScript::FrameFor(86400.0, 1000), 86'400'000);
  // A time past the limit gives the limit's frame, 86400 * 1000. Converting 1e303 straight to a
  // 64-bit integer would be undefined behaviour.
  EXPECT_EQ(InputScript::FrameFor(1e300, 1000), 86'400'000);
}

// The frame is time times rate, rounded up: 1.001 * 60 = 60.06 gives 61, so a step is not run
// before its time.
TEST(InputScriptTest, AStepRunsBeforeTheFirstFrameWhoseRunTimeReachesIt) {
  EXPECT_EQ(InputScript::FrameFor(0.0, 60), 0);
  EXPECT_EQ(InputScript::FrameFor(1.0, 60), 60);
  EXPECT_EQ(InputScript::FrameFor(1.001, 60), 61);  // between frames: the next one
  EXPECT_EQ(InputScript::FrameFor(0.5, 1), 1);
}

}  // namespace
