// The desktop program. Until the front end exists it runs headless: it opens the player's
// progress store, boots the runtime, runs a placeholder scene for a few seconds of game time
// and prints what happened.

#include <fmt/core.h>

#include <CLI/CLI.hpp>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "engine/platform/application.h"
#include "engine/prefs/sqlite_store.h"
#include "game/core/controller.h"
#include "world/scenes/placeholder_scene.h"
#include "world/scenes/runtime_probe.h"

namespace {

struct Options {
  std::string dataDir;
  double seconds = 5.0;
  uint64_t seed = 1;
  int fps = 60;
};

int RunHeadless(const Options& options) {
  const std::filesystem::path storePath =
      std::filesystem::path(engine::Application::persistentDataPath()) / "prefs.db";
  std::unique_ptr<engine::SqlitePreferenceStore> store =
      engine::SqlitePreferenceStore::Open(storePath);

  engine::Runtime::Options runtimeOptions;
  runtimeOptions.seed = options.seed;
  runtimeOptions.prefs = store.get();
  engine::Runtime runtime(runtimeOptions);
  game::Controller::Init();

  fmt::print(
      "Stripeveld (headless). The window and the game world are not built yet; this run\n"
      "boots the runtime, opens your progress and steps a placeholder scene.\n");
  fmt::print("progress store: {}\n", storePath.string());
  fmt::print("  level {}, adventure points {} (total {}), strength {}, stamina {}, attack {}\n",
             game::Controller::GetLevel(), game::Controller::GetCurrency(),
             game::Controller::GetTotalCurrency(), game::Controller::GetStrength(),
             game::Controller::GetStamina(), game::Controller::GetAttack());

  world::RegisterPlaceholderScene(runtime.scenes());
  if (!runtime.scenes().LoadSceneNow(world::kPlaceholderScene)) return 1;
  const double frame = 1.0 / options.fps;
  while (runtime.clock().time + 1e-9 < options.seconds && !engine::Application::quitRequested()) {
    runtime.Frame(frame);
  }

  auto* probe = runtime.scene().FindObjectOfType<world::RuntimeProbe>();
  if (!probe) {
    fmt::print(stderr, "stripeveld: the placeholder scene lost its probe object\n");
    return 1;
  }
  fmt::print("scene \"{}\": {:.2f} s of game time in {} frames at {} fps\n",
             runtime.scenes().activeSceneName(), runtime.clock().time, probe->frames, options.fps);
  fmt::print("  physics steps {}, one-second named calls {}, half-second routine wakes {}\n",
             probe->fixedSteps, probe->heartbeats, probe->routineWakes);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App cli{"Stripeveld: a big cat's survival in a wild landscape"};
  Options options;
  bool headless = false;
  cli.add_option("--data-dir", options.dataDir, "Folder for progress and settings");
  cli.add_option("--seconds", options.seconds, "Game seconds to run headless")
      ->check(CLI::PositiveNumber);
  cli.add_option("--seed", options.seed, "Seed of the world's random source");
  cli.add_option("--fps", options.fps, "Frames per game second in headless runs")
      ->check(CLI::Range(1, 1000));
  cli.add_flag("--headless", headless, "Run without a window (the only mode for now)");
  CLI11_PARSE(cli, argc, argv);

  engine::Application::SetCommandLine(argc, argv);
  if (!options.dataDir.empty()) engine::Application::SetPersistentDataPath(options.dataDir);
  return RunHeadless(options);
}
