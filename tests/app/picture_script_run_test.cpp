// Runs the real program with a picture script (offscreen GL) and looks at what it wrote.

#include <gtest/gtest.h>
#include <stb_image.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

/// Variance of the picture's brightness; -1 when it cannot be read. A blank or one-colour
/// frame has next to none.
double LumaVariance(const std::filesystem::path& png, int& width, int& height) {
  int channels = 0;
  // The last argument makes stb_image deliver three bytes per pixel whatever the file holds, which
  // the i * 3 indexing below relies on. The count in channels is the file's own and may differ.
  unsigned char* data = stbi_load(png.c_str(), &width, &height, &channels, 3);
  if (!data) return -1.0;
  double sum = 0.0;
  double squares = 0.0;
  const double n = static_cast<double>(width) * height;
  for (size_t i = 0; i < static_cast<size_t>(width) * static_cast<size_t>(height); ++i) {
    const double l = 0.299 * data[i * 3] + 0.587 * data[i * 3 + 1] + 0.114 * data[i * 3 + 2];
    sum += l;
    squares += l * l;
  }
  stbi_image_free(data);
  const double mean = sum / n;
  // Mean of the squares minus the square of the mean. Half black and half white gives 32512.5 -
  // 127.5 * 127.5 = 16256.25, while a single colour gives about 0.
  return squares / n - mean * mean;
}

// One run of the program in a temporary directory that it owns. exitCode and log mean something
// only after Play, and the directory goes with the object, so files must be checked while it
// lives.
struct ScriptRun {
  std::filesystem::path dir;
  int exitCode = -1;
  std::string log;

  explicit ScriptRun(const std::string& name) {
    dir = std::filesystem::temp_directory_path() /
          ("stripeveld-" + name + "-" + std::to_string(::getpid()));
    // The process id keeps parallel test processes apart, but a reused name in one process gives
    // the same path, so leftovers are cleared first.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "shots");
  }
  ~ScriptRun() {
    // With an error code remove_all reports failure instead of throwing, and an exception leaving
    // a destructor would end the test program.
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
  }
  void Play(const std::string& script, const std::string& extra) {
    // The unnamed stream closes at the end of this statement, so the script is fully on disk
    // before the program starts. extra goes to the shell as it is, so callers quote their own
    // paths.
    std::ofstream(dir / "pictures.txt") << script;
    // As in the screenshot tests: Mesa's software GL leaks a little when its context goes.
    const std::string command =
        "ASAN_OPTIONS=detect_leaks=0 SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy '" +
        std::string(STRIPEVELD_PROGRAM) + "' --data-dir '" + dir.string() + "' --script '" +
        (dir / "pictures.txt").string() + "' --window 320x180 " + extra + " > '" +
        (dir / "log.txt").string() + "' 2>&1";
    const int status = std::system(command.c_str());
    exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream in(dir / "log.txt");
    log.assign(std::istreambuf_iterator<char>(in), {});
  }
};

TEST(PictureScriptRunTest, AScriptWritesEachPictureOnItsWayAndTheLastAtTheEnd) {
  ScriptRun run("pictures");
  run.Play(
      "0.5 screenshot shots/menu.png\n"
      "1 play\n"
      "4 menu-page map\n"
      "5 screenshot shots/map.png\n",
      "--screenshot '" + (run.dir / "last.png").string() + "' --at 6");
  ASSERT_EQ(run.exitCode, 0) << run.log;
  for (const char* name : {"shots/menu.png", "shots/map.png", "last.png"}) {
    int width = 0;
    int height = 0;
    const double variance = LumaVariance(run.dir / name, width, height);
    // A variance of 100 is a spread of 10 brightness levels out of 255. An unreadable picture
    // gives -1 and fails here too.
    EXPECT_GT(variance, 100.0) << name << "\n" << run.log;
    EXPECT_EQ(width, 320) << name;
    EXPECT_EQ(height, 180) << name;
  }
}

TEST(PictureScriptRunTest, APictureAfterTheEndOrABadLineStopsBeforeAnyFrame) {
  struct Case {
    const char* script;
    const char* says;
  };
  const Case cases[] = {
      {"9 screenshot late.png\n", "at 9 s this comes after the run ends"},
      {"1 menu-page attic\n", "pictures.txt:1: menu-page needs one of"},
  };
  for (const Case& c : cases) {
    ScriptRun run("bad-pictures");
    run.Play(c.script, "--screenshot '" + (run.dir / "last.png").string() + "' --at 2");
    EXPECT_EQ(run.exitCode, 2) << run.log;
    EXPECT_NE(run.log.find(c.says), std::string::npos) << run.log;
    // Both scripts ask for a final picture at 2 s, so its absence shows that the script was
    // refused before the run got that far.
    EXPECT_FALSE(std::filesystem::exists(run.dir / "last.png"));
  }
}

}  // namespace
