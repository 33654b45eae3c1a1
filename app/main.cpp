// The desktop program: a window with the game when there is a display, otherwise (or with
// --headless) a headless run that opens the player's progress store, boots the runtime, starts
// from the splash, runs the game scene for a few seconds and prints what the session did.

#include <fmt/core.h>

#include <CLI/CLI.hpp>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "app/frontend/desktop_session.h"
#include "app/frontend/progress_store.h"
#include "app/frontend/start_menu_press.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "engine/platform/application.h"
#include "engine/prefs/sqlite_store.h"
#include "engine/time/time.h"
#include "game/core/constants.h"
#include "game/core/controller.h"
#include "game/core/game_controller.h"
#include "game/core/ui_controller.h"
#include "game/core/vel_slider.h"
#include "game/player/vel_player.h"
#include "world/scenes/game_play_scene.h"
#include "world/scenes/splash_scene.h"

namespace {

struct Options {
  std::string dataDir;
  double seconds = 5.0;
  uint64_t seed = 1;
  int fps = 60;
};

const char* StateName(game::Constants::GameState state) {
  switch (state) {
    case game::Constants::kGameStateNotStarted:
      return "not started";
    case game::Constants::kGameStateStarted:
      return "started";
    case game::Constants::kGameStatePaused:
      return "paused";
    case game::Constants::kGameStateEnded:
      return "ended";
    case game::Constants::kGameStateWaiting:
      return "waiting";
  }
  return "unknown";
}

int RunHeadless(const Options& options) {
  const std::filesystem::path storePath = app::ProgressStorePath();
  std::unique_ptr<engine::SqlitePreferenceStore> store = app::OpenProgressStore();

  engine::Runtime::Options runtimeOptions;
  runtimeOptions.seed = options.seed;
  runtimeOptions.prefs = store.get();
  engine::Runtime runtime(runtimeOptions);
  game::Controller::Init();

  fmt::print(
      "Stripeveld (headless): this run starts from the splash, which hands over to the game\n"
      "scene; the big cat enters the world and this reports what happened. Nobody steers the\n"
      "cat in a headless run yet.\n");
  fmt::print("progress store: {}{}\n", storePath.string(),
             store->IsPersistent() ? "" : " (could not be opened: kept in memory this run)");
  fmt::print("  level {}, adventure points {} (total {}), strength {}, stamina {}, attack {}\n",
             game::Controller::GetLevel(), game::Controller::GetCurrency(),
             game::Controller::GetTotalCurrency(), game::Controller::GetStrength(),
             game::Controller::GetStamina(), game::Controller::GetAttack());

  world::RegisterSplashScene(runtime.scenes());
  world::RegisterGamePlayScene(runtime.scenes());
  if (!runtime.scenes().LoadSceneNow(world::kSplashScene)) return 1;
  const double frame = 1.0 / options.fps;
  fmt::print("{:7.2f} s  scene {}\n", runtime.clock().realtime, runtime.scenes().activeSceneName());
  int64_t frames = 0;
  // The splash hands over to the game scene once the old progress has been imported.
  while (runtime.scenes().activeSceneName() != world::kGamePlayScene &&
         runtime.clock().realtime + 1e-9 < options.seconds &&
         !engine::Application::quitRequested()) {
    runtime.Frame(frame);
    ++frames;
  }
  if (runtime.scenes().activeSceneName() != world::kGamePlayScene) {
    fmt::print(stderr, "stripeveld: the splash did not hand over to the game scene\n");
    return 1;
  }
  fmt::print("{:7.2f} s  scene {}, game clock {}\n", runtime.clock().realtime,
             runtime.scenes().activeSceneName(),
             engine::Time::timeScale() == 0.f ? "stopped" : "running");
  game::GameController* session = game::GameController::SharedController();
  if (!session || !session->uiController) {
    fmt::print(stderr, "stripeveld: the game scene has no session controller or HUD\n");
    return 1;
  }
  game::UIController& hud = *session->uiController;

  bool entered = false;
  bool unlocked = false;
  int framesWithCat = 0;  // the cat takes its place in its first frame
  auto reportPlayer = [&] {
    game::VelPlayer* cat = session->player.Get();
    if (!cat) return;
    const engine::Vector3 at = cat->transform().position();
    if (!entered && ++framesWithCat >= 2) {
      entered = true;
      fmt::print("{:7.2f} s  the big cat enters at ({:.1f}, {:.1f}, {:.1f})\n",
                 runtime.clock().realtime, at.x, at.y, at.z);
    }
    if (!unlocked && cat->IsCameraRotationComplete()) {
      unlocked = true;
      fmt::print("{:7.2f} s  the camera's introduction ends; the cat can move\n",
                 runtime.clock().realtime);
    }
  };
  game::Constants::GameState last = session->GameState();
  fmt::print("{:7.2f} s  session {}, clock {}, start menu showing\n", runtime.clock().realtime,
             StateName(last), engine::Time::timeScale() == 0.f ? "stopped" : "running");
  app::StartMenuPress startMenuPress;
  while (runtime.clock().realtime + 1e-9 < options.seconds &&
         !engine::Application::quitRequested()) {
    runtime.Frame(frame);
    ++frames;
    if (startMenuPress.AfterFrame()) {
      fmt::print("{:7.2f} s  pressed Play on the start menu\n", runtime.clock().realtime);
    }
    reportPlayer();
    const game::Constants::GameState now = session->GameState();
    if (now == last) continue;
    fmt::print("{:7.2f} s  session {}\n", runtime.clock().realtime, StateName(now));
    last = now;
  }

  auto percent = [](const engine::Ref<game::VelSlider>& bar) {
    return bar ? 100.f * bar->fill() : 0.f;
  };
  fmt::print("after {:.2f} s ({} frames, {:.2f} s of game time): session {}\n",
             runtime.clock().realtime, frames, runtime.clock().time,
             StateName(session->GameState()));
  fmt::print("  water {:.1f} %, hunger {:.1f} %, camera steering {}\n", percent(hud.waterSlider),
             percent(hud.hungerSlider), session->CanInteract() ? "on" : "off");
  if (game::VelPlayer* cat = session->player.Get()) {
    const engine::Vector3 at = cat->transform().position();
    fmt::print("  the big cat stands at ({:.1f}, {:.1f}, {:.1f}), health {:.0f} of {}\n", at.x,
               at.y, at.z, hud.healthSlider ? hud.healthSlider->CurrentValue() : 0.f,
               game::Controller::GetStrength());
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App cli{"Stripeveld: a big cat's survival in a wild landscape"};
  Options options;
  bool headless = false;
  cli.add_option("--data-dir", options.dataDir, "Folder for progress and settings");
  cli.add_option("--seconds", options.seconds, "Seconds to run headless")
      ->check(CLI::PositiveNumber);
  cli.add_option("--seed", options.seed, "Seed of the world's random source");
  cli.add_option("--fps", options.fps, "Frames per game second in headless runs")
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
  cli.add_flag("--stay-in-menu", desktop.stayInMenu,
               "With --screenshot: leave the start menu up instead of pressing Play");
  cli.add_option("--debug-game-over-at", desktop.debugGameOverAt,
                 "Debug: empty the cat's health this many seconds in (the game-over screen "
                 "follows 2 s later); for looking at it without playing to it")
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
    desktop.seed = options.seed;
    desktop.screenshotFps = options.fps;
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
