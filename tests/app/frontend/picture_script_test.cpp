/*
 * Checks that a timed script mixing picture steps with input lines is split into two lists, and
 * that the player then hands out pictures on the right frames. Parse takes the text, a name for
 * its messages and a folder for relative paths, and returns something false with the error filled
 * in when a line is bad. The steps of a parsed script feed PicturePlayer, which is asked once
 * after each frame, in order.
 */
#include "app/frontend/picture_script.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Kind = app::PictureScript::Step::Kind;

// A "+" time counts from the line before it, whichever list that line ends up in. The times here
// come to 0.5, 2, 3, 3.5, 4, 4, 5 and 6, so both lists stay on one clock.
TEST(PictureScriptTest, PictureLinesAreTakenOutAndInputLinesKeepTheirTimesAndLines) {
  std::string error;
  const auto script = app::PictureScript::Parse(
      "# pictures of the start\n"
      "0.5 play\n"
      "2 screenshot shots/menu.png\n"
      "+1 press offlineGameButton\n"
      "+0.5 screenshot \"with space.png\"\n"
      "4 menu-page map\n"
      "4 hour 18.5\n"
      "5 screenshot /abs/last.png\n"
      "+1 key Space\n",
      "pics.txt", "/scripts", error);
  ASSERT_TRUE(script) << error;
  const auto& steps = script->steps();
  ASSERT_EQ(steps.size(), 6u);
  EXPECT_EQ(steps[0].kind, Kind::kPlay);
  EXPECT_DOUBLE_EQ(steps[0].time, 0.5);
  // A relative path is joined to the script's folder, while the absolute one in the last picture
  // step is kept as written.
  EXPECT_EQ(steps[1].argument, "/scripts/shots/menu.png");
  EXPECT_EQ(steps[2].argument, "/scripts/with space.png");
  EXPECT_DOUBLE_EQ(steps[2].time, 3.5);  // after the press at 3
  // The comment line counts too, so this number matches what an editor shows.
  EXPECT_EQ(steps[2].line, 5);
  EXPECT_EQ(steps[3].kind, Kind::kMenuPage);
  EXPECT_EQ(steps[3].argument, "map");
  EXPECT_EQ(steps[4].kind, Kind::kHour);
  EXPECT_EQ(steps[5].argument, "/abs/last.png");
  const auto& input = script->input().steps();
  ASSERT_EQ(input.size(), 2u);
  EXPECT_DOUBLE_EQ(input[0].time, 3.0);
  EXPECT_EQ(input[0].line, 4);
  EXPECT_EQ(input[0].action, autopilot::InputAction::Press("offlineGameButton"));
  EXPECT_DOUBLE_EQ(input[1].time, 6.0);  // after the picture at 5
  EXPECT_EQ(input[1].line, 9);
}

TEST(PictureScriptTest, BadLinesSayWhichLineAndWhatIsWrong) {
  struct Case {
    const char* text;
    const char* says;
  };
  const Case cases[] = {
      {"1 screenshot\n", "p.txt:1: screenshot needs the PNG's path"},
      {"1 screenshot a b.png\n", "p.txt:1: a path with spaces is written in double quotes"},
      {"1 screenshot \"open.png\n", "p.txt:1: the quoted path is not closed"},
      {"1 play\n2 menu-page attic\n", "p.txt:2: menu-page needs one of"},
      {"1 hour 25\n", "p.txt:1: hour needs an hour of the day from 0 to 24"},
      {"1 play now\n", "p.txt:1: play takes nothing after it"},
      {"3 play\n2 screenshot x.png\n", "p.txt:2: time 2 is before the previous line's 3"},
      {"1 play\n2 wave hello\n", "p.txt:2: "},  // the input script's own words for it
      {"86401 play\n", "p.txt:1: time 86401 is beyond the longest run"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(app::PictureScript::Parse(c.text, "p.txt", "/s", error)) << c.text;
    // rfind with position 0 matches at the start or not at all, so the message must begin with
    // these words and not merely contain them.
    EXPECT_EQ(error.rfind(c.says, 0), 0u) << c.text << " gave: " << error;
  }
}

// Two pictures share the time 0.5 and must come out together in script order, and each picture
// comes out once.
TEST(PicturePlayerTest, PicturesComeDueOnTheFrameOfTheirTime) {
  std::string error;
  const auto script = app::PictureScript::Parse(
      "0 screenshot a.png\n0.5 screenshot b.png\n0.5 screenshot c.png\n", "p.txt", "/s", error);
  ASSERT_TRUE(script) << error;
  app::PicturePlayer player(script->steps());
  // At 10 frames a second: the first after the first frame, both others after the fifth.
  std::vector<std::vector<std::string>> due;
  // due[i] holds what came after frame i + 1. At 10 frames a second 0.5 s is 5 frames, so b and c
  // belong in due[4].
  for (int64_t frames = 1; frames <= 6; ++frames) due.push_back(player.AfterFrame(frames, 10));
  EXPECT_EQ(due[0], std::vector<std::string>{"/s/a.png"});
  for (int i : {1, 2, 3, 5}) EXPECT_TRUE(due[static_cast<size_t>(i)].empty()) << i;
  EXPECT_EQ(due[4], (std::vector<std::string>{"/s/b.png", "/s/c.png"}));
  // True although the sixth frame brought nothing: finished means all pictures were handed out.
  EXPECT_TRUE(player.finished());
}

}  // namespace
