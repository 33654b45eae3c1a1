// Runs the real program with options it must refuse: each says what is allowed, in words, and
// the run starts nothing (no session, no files; the options' files are relative to its folder).

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// exitCode keeps -1 for a child that a signal ended, so a crash can never pass for the refusal
// code 2 the tests expect.
struct Outcome {
  int exitCode = -1;
  std::string output;
};

// The command goes through a shell and blocks until the program ends. Options are pasted in
// unquoted so that the shell splits them into words, which means a path inside them has to bring
// its own quotes. The `cd` makes relative names such as s.png land in `dir`, where the tests look
// for them. Both output streams go to log.txt, which the next run overwrites.
Outcome RunProgram(const std::string& options, const std::filesystem::path& dir) {
  const std::filesystem::path log = dir / "log.txt";
  // A refusal after the window opened leaves Mesa's few kilobytes behind (see the screenshot
  // test), so the child's leak check is off; its memory-error checks stay on.
  const std::string command =
      "cd '" + dir.string() +
      "' && ASAN_OPTIONS=detect_leaks=0 SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy '" +
      std::string(STRIPEVELD_PROGRAM) + "' --data-dir '" + dir.string() + "' " + options + " > '" +
      log.string() + "' 2>&1";
  // std::system gives back a wait status and not the exit code, hence the macros below. An exit
  // code from the shell itself, such as 127 for a program it cannot find, comes through as an
  // ordinary exit code.
  const int status = std::system(command.c_str());
  Outcome outcome;
  outcome.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::ifstream in(log);
  std::ostringstream text;
  text << in.rdbuf();
  outcome.output = text.str();
  return outcome;
}

// One scratch folder per test serves as working folder, data folder and log folder at once. The
// cases inside a test share it, so whatever one case leaves behind is still there for the next.
class CommandLineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes that run at the same time out of each other's folders.
    dir = std::filesystem::temp_directory_path() /
          ("stripeveld-command-line-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }

  std::filesystem::path dir;
};

// Each row is a separate run of the program, and the row's options are printed on failure because
// the loop itself does not show which one broke.
TEST_F(CommandLineTest, NumbersOutsideWhatIsAllowedAreRefusedInWords) {
  struct Case {
    std::string options;
    std::string says;
  };
  // The rows sit on or just past the edges. 18446744073709551616 is 2^64, one more than 64
  // unsigned bits can hold, and 5x starts with a good number but has a tail. 1e-300 is finite and
  // above zero, so a plain "positive" check would let it through and it has its own message.
  // `says` is a piece of the message, so the wording around it may change freely.
  const std::vector<Case> cases{
      {"--headless --seconds nan", "--seconds must be a positive number of seconds"},
      {"--headless --seconds 1e-300", "shorter than one frame at 60 fps"},
      {"--headless --seconds 0", "--seconds must be a positive number of seconds"},
      {"--headless --seconds 1e308", "at most 86400 (a day)"},
      {"--headless --seed -5", "--seed must be a whole number from 0 to 2^64 - 1"},
      {"--headless --seed 18446744073709551616", "--seed must be a whole number"},
      {"--headless --seed 5x", "--seed must be a whole number"},
      {"--headless --fps 0", "--fps must be a whole number of frames a second from 1 to 1000"},
      {"--headless --fps 1000000", "from 1 to 1000"},
      {"--headless --autopilot-seed -1", "--autopilot-seed must be a whole number"},
      {"--screenshot s.png --at nan", "--at must be a number of seconds from 0 to 86400"},
      {"--debug-game-over-at nan", "--debug-game-over-at must be a number of seconds"},
      {"--debug-game-over-at -1", "--debug-game-over-at must be a number of seconds"},
      {"--window 100x100junk", "--window must be WIDTHxHEIGHT in points"},
      {"--window 10x10", "each from 64 to 16384"},
      {"--dump-state d.json --dump-every 1e300", "--dump-every must be a positive number"},
  };
  for (const Case& c : cases) {
    const Outcome outcome = RunProgram(c.options, dir);
    // The exact code matters: a crash gives -1 and a completed run gives 0, and neither may count
    // as a refusal.
    EXPECT_EQ(outcome.exitCode, 2) << c.options << "\n" << outcome.output;
    EXPECT_NE(outcome.output.find(c.says), std::string::npos) << c.options << "\n"
                                                              << outcome.output;
    // Refused before anything ran: no 300-digit limits, no session's lines.
    EXPECT_EQ(outcome.output.find("progress store"), std::string::npos) << c.options;
    // A value like 1e308 written out in full takes 309 digits, so an unbounded number in a message
    // breaks this limit.
    EXPECT_LT(outcome.output.size(), 200u) << c.options << "\n" << outcome.output;
  }
}

// These values are fine by themselves; it is the pairing, or a missing partner option, that has to
// be refused. The message must name the options concerned, so the user knows which one to drop.
TEST_F(CommandLineTest, OptionsThatCannotCombineSaySo) {
  { std::ofstream(dir / "a.script") << "1 press offlineGameButton\n"; }
  // The script exists and can be read, so an unreadable file cannot be the reason for the refusal.
  // The single quotes are for the shell in RunProgram.
  const std::string script = "--script '" + (dir / "a.script").string() + "'";
  struct Case {
    std::string options;
    std::string says;
  };
  // Rows that start with `script` use the real file from above. The others name outputs that do
  // not exist yet, which is what the file checks in the loop rely on.
  const std::vector<Case> cases{
      {"--autopilot --no-autopilot", "--autopilot and --no-autopilot contradict each other"},
      {script + " --autopilot", "--autopilot cannot be combined with --script"},
      {script + " --no-autopilot", "--no-autopilot cannot be combined with --script"},
      {script + " --autopilot-seed 3", "--autopilot-seed cannot be combined with --script"},
      {"--headless --no-autopilot --autopilot-seed 3", "cannot be combined with --no-autopilot"},
      {"--headless --screenshot s.png",
       "--screenshot is for a window and cannot be combined "
       "with --headless"},
      {script + " --window 800x600",
       "--window is for a window and cannot be combined with "
       "--script"},
      {"--dump-state d.json --fullscreen", "--fullscreen is for a window"},
      {"--headless --debug-game-over-at 3", "--debug-game-over-at is for a window"},
      {"--at 3", "--at needs --screenshot"},
      {"--stay-in-menu", "--stay-in-menu needs --screenshot"},
      {"--screenshot s.png --stay-in-menu --autopilot",
       "--stay-in-menu cannot be combined "
       "with --autopilot"},
      {"--screenshot s.png --seconds 5", "--seconds is for headless runs"},
      {"--screenshot s.png --record r.rec", "--record cannot be combined with --screenshot"},
  };
  for (const Case& c : cases) {
    const Outcome outcome = RunProgram(c.options, dir);
    EXPECT_EQ(outcome.exitCode, 2) << c.options << "\n" << outcome.output;
    EXPECT_NE(outcome.output.find(c.says), std::string::npos) << c.options << "\n"
                                                              << outcome.output;
    // The three names are the relative outputs used in the rows, and they resolve to `dir` because
    // RunProgram changes into it. A file written before the options were checked would show up
    // here.
    EXPECT_FALSE(std::filesystem::exists(dir / "s.png")) << c.options;
    EXPECT_FALSE(std::filesystem::exists(dir / "d.json")) << c.options;
    EXPECT_FALSE(std::filesystem::exists(dir / "r.rec")) << c.options;
  }
}

}  // namespace
