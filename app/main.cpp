// The desktop program: a window with the game when there is a display, otherwise (or with
// --headless) a headless run that opens the player's progress store, boots the runtime, starts
// from the splash, plays the game scene for a while and prints what the session did.

#include <fmt/core.h>

#include <CLI/CLI.hpp>
#include <cstdio>
#include <string>

#include "app/frontend/desktop_session.h"
#include "app/frontend/headless_session.h"
#include "engine/core/runtime.h"
#include "engine/core/scene_manager.h"
#include "engine/platform/application.h"
#include "world/scenes/game_play_scene.h"
#include "world/scenes/splash_scene.h"

namespace {

struct Options {
  std::string dataDir;
  app::HeadlessOptions headless;
};

int RunHeadless(const Options& options) {
  app::HeadlessSession session(options.headless);
  return session.Run();
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App cli{"Stripeveld: a big cat's survival in a wild landscape"};
  Options options;
  bool headless = false;
  cli.add_option("--data-dir", options.dataDir, "Folder for progress and settings");
  cli.add_option("--seconds", options.headless.seconds, "Seconds of run time to play headless")
      ->check(CLI::PositiveNumber);
  cli.add_option("--seed", options.headless.seed, "Seed of the world's random source");
  cli.add_option("--fps", options.headless.fps, "Frames per second of run time in headless runs")
      ->check(CLI::Range(1, 1000));
  cli.add_flag("--headless", headless, "Run without a window");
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
  CLI11_PARSE(cli, argc, argv);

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
