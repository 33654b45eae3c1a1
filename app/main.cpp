// The desktop program: a window with the game when there is a display, otherwise (or with
// --headless) a headless run that opens the player's progress store, boots the runtime, starts
// from the splash, plays the game scene for a while and prints what the session did. Input
// scripts, replays and state dumps are headless; a recording can be made either way.

#include <fmt/core.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "app/frontend/desktop_session.h"
#include "app/frontend/headless_session.h"
#include "app/frontend/progress_snapshot.h"
#include "app/frontend/session_files.h"
#include "autopilot/autopilot.h"
#include "autopilot/input_script.h"
#include "engine/core/runtime.h"
#include "engine/core/scene_manager.h"
#include "engine/platform/application.h"
#include "world/scenes/game_play_scene.h"
#include "world/scenes/splash_scene.h"

namespace {

struct Options {
  std::string dataDir;
  app::HeadlessOptions headless;
  bool autopilot = false;    // the bot plays in a window too
  bool noAutopilot = false;  // nobody plays a headless run: Play is pressed and that is all
  uint64_t autopilotSeed = 0;
  bool autopilotSeedSet = false;
  app::SessionFileOptions files;
  bool seedGiven = false;
  bool fpsGiven = false;
  bool secondsGiven = false;
};

std::unique_ptr<autopilot::InputSource> MakeAutopilot(const Options& options) {
  autopilot::Autopilot::Options bot;
  bot.seed = options.autopilotSeedSet ? options.autopilotSeed : options.headless.seed;
  return std::make_unique<autopilot::Autopilot>(bot);
}

/// A recording keeps the start-up files of the data folder beside it, so its replay starts from
/// the same progress.
bool SnapshotProgress(Options& options) {
  if (options.files.record.empty()) return true;
  const std::filesystem::path snapshot = app::ProgressSnapshot::PathFor(options.files.record);
  std::string error;
  if (!app::ProgressSnapshot::Save(engine::Application::persistentDataPath(), snapshot, error)) {
    fmt::print(stderr, "stripeveld: {}\n", error);
    return false;
  }
  options.files.progress = snapshot.string();
  return true;
}

/// Without --data-dir a replay runs in a scratch folder holding the recording's progress: it
/// starts where the recorded session started and leaves the player's own progress alone.
class ReplayDataDir {
 public:
  ~ReplayDataDir() {
    std::error_code ignored;
    if (!dir_.empty()) std::filesystem::remove_all(dir_, ignored);
  }
  bool Prepare(const Options& options, std::string& error) {
    if (options.files.replay.empty() || !options.dataDir.empty()) return true;
    // A fresh folder of our own (mode 0700), never one someone else may have put there.
    std::string scratch =
        (std::filesystem::temp_directory_path() / "stripeveld-replay-XXXXXX").string();
    if (!mkdtemp(scratch.data())) {
      error = scratch + ": a scratch folder for the replay cannot be made (" +
              std::strerror(errno) + ")";
      return false;
    }
    dir_ = scratch;
    if (!app::ProgressSnapshot::Restore(app::ProgressSnapshot::PathFor(options.files.replay), dir_,
                                        error)) {
      return false;
    }
    engine::Application::SetPersistentDataPath(dir_.string());
    return true;
  }

 private:
  std::filesystem::path dir_;
};

int RunHeadless(Options options) {
  app::SessionFiles files;
  std::string error;
  if (!files.Load(options.files, error)) {
    fmt::print(stderr, "stripeveld: {}\n", error);
    return 1;
  }
  ReplayDataDir replayDir;
  if (!replayDir.Prepare(options, error)) {
    fmt::print(stderr, "stripeveld: {}\n", error);
    return 1;
  }
  if (!SnapshotProgress(options)) return 1;
  // A recording knows how it was made; the command line still has the last word.
  if (const autopilot::InputScript* loaded = files.loaded();
      loaded && !options.files.replay.empty()) {
    if (!options.seedGiven && loaded->seed()) options.headless.seed = *loaded->seed();
    if (!options.fpsGiven && loaded->fps()) options.headless.fps = *loaded->fps();
    if (!options.secondsGiven && loaded->seconds()) {
      options.headless.seconds = *loaded->seconds();
    } else if (!options.secondsGiven && !loaded->steps().empty()) {
      // Cut short (the recorded program crashed): play a second past the last input.
      options.headless.seconds =
          std::max(options.headless.seconds, loaded->steps().back().time + 1.0);
    }
  }
  app::HeadlessSession session(options.headless);
  // The bot plays unless a script or a recording does, or nobody is to.
  if (!options.noAutopilot && !files.loaded())
    session.runner().SetInputSource(MakeAutopilot(options));
  if (!files.Attach(session.runner(), options.headless.seed, error)) {
    fmt::print(stderr, "stripeveld: {}\n", error);
    return 1;
  }
  int code = session.Run();
  if (!files.Finish(session.runner(), error)) {
    fmt::print(stderr, "stripeveld: {}\n", error);
    code = 1;
  }
  return code;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App cli{"Stripeveld: a big cat's survival in a wild landscape"};
  Options options;
  bool headless = false;
  cli.add_option("--data-dir", options.dataDir, "Folder for progress and settings");
  CLI::Option* seconds = cli.add_option("--seconds", options.headless.seconds,
                                        "Seconds of run time to play headless (default 120)")
                             ->check(CLI::PositiveNumber);
  CLI::Option* seed =
      cli.add_option("--seed", options.headless.seed, "Seed of the world's random source");
  CLI::Option* fps = cli.add_option("--fps", options.headless.fps,
                                    "Frames per second of run time in headless and recorded runs")
                         ->check(CLI::Range(1, 1000));
  cli.add_flag("--headless", headless, "Run without a window");
  cli.add_flag("--autopilot", options.autopilot,
               "Let the bot play in the window (headless runs have it by default)");
  cli.add_flag("--no-autopilot", options.noAutopilot,
               "Headless: nobody plays; Play is pressed and the cat stands");
  CLI::Option* botSeed = cli.add_option("--autopilot-seed", options.autopilotSeed,
                                        "Seed of the bot's choices (default: --seed)");
  CLI::Option* script = cli.add_option("--script", options.files.script,
                                       "Play this input script headless (one step a line)");
  cli.add_option("--replay", options.files.replay,
                 "Play back a recording headless, with its seed, fps and length")
      ->excludes(script);
  cli.add_option("--record", options.files.record,
                 "Write every input of the session to this file as a script");
  CLI::Option* dump = cli.add_option("--dump-state", options.files.dumpState,
                                     "Write the session's state as JSON to this file");
  cli.add_option("--dump-every", options.files.dumpEvery,
                 "Seconds of run time between dumps: a JSON-lines series")
      ->check(CLI::PositiveNumber)
      ->needs(dump);
  app::DesktopOptions desktop;
  std::string windowSize;
  cli.add_option("--window", windowSize, "Window size in points, WxH (default 1280x720)")
      ->check([](const std::string& text) -> std::string {
        int w = 0;
        int h = 0;
        char x = 0;
        if (std::sscanf(text.c_str(), "%d%c%d", &w, &x, &h) != 3 || (x != 'x' && x != 'X') ||
            w < 64 || h < 64 || w > 16384 || h > 16384) {
          return "expected WxH, e.g. 1600x900";
        }
        return "";
      });
  cli.add_flag("--fullscreen", desktop.window.fullscreen, "Fill the screen");
  cli.add_option("--screenshot", desktop.screenshotPath,
                 "Render offscreen, write this PNG at --at seconds and end");
  cli.add_option("--at", desktop.screenshotAt, "Seconds into the session for --screenshot")
      ->check(CLI::NonNegativeNumber);
  cli.add_flag("--stay-in-menu", desktop.stayInMenu,
               "With --screenshot: leave the start menu up instead of pressing Play");
  cli.add_option("--debug-game-over-at", desktop.debugGameOverAt,
                 "Debug: empty the cat's health this many seconds in (the game-over screen "
                 "follows 2 s later); for looking at it without playing to it")
      ->check(CLI::NonNegativeNumber);
  CLI11_PARSE(cli, argc, argv);
  options.autopilotSeedSet = botSeed->count() > 0;

  options.seedGiven = seed->count() > 0;
  options.fpsGiven = fps->count() > 0;
  options.secondsGiven = seconds->count() > 0;
  // Scripts, replays and dumps are for runs without a window.
  headless = headless || !options.files.script.empty() || !options.files.replay.empty() ||
             !options.files.dumpState.empty();

  engine::Application::SetCommandLine(argc, argv);
  if (!options.dataDir.empty()) engine::Application::SetPersistentDataPath(options.dataDir);
  if (!headless) {
    if (!windowSize.empty()) {
      char x = 0;
      std::sscanf(windowSize.c_str(), "%d%c%d", &desktop.window.width, &x, &desktop.window.height);
    }
    desktop.window.offscreen = !desktop.screenshotPath.empty();
    desktop.seed = options.headless.seed;
    desktop.screenshotFps = options.headless.fps;
    desktop.recordPath = options.files.record;
    if (!SnapshotProgress(options)) return 1;
    desktop.recordProgress = options.files.progress;
    if (options.autopilot && desktop.screenshotPath.empty()) {
      desktop.makeInputSource = [&options] { return MakeAutopilot(options); };
    }
    desktop.loadWorld = [](engine::Runtime& runtime) {
      world::RegisterSplashScene(runtime.scenes());
      world::RegisterGamePlayScene(runtime.scenes());
      return runtime.scenes().LoadSceneNow(world::kSplashScene);
    };
    std::string whyNot;
    if (auto window = app::SdlWindow::Open(desktop.window, whyNot)) {
      return app::RunDesktop(desktop, *window);
    }
    if (desktop.window.offscreen) {
      fmt::print(stderr, "stripeveld: cannot render offscreen: {}\n", whyNot);
      return 1;
    }
    fmt::print("stripeveld: no display ({}), so running the headless session instead\n", whyNot);
  }
  return RunHeadless(options);
}
