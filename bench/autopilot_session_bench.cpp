// The headless session as `stripeveld --headless --seed N` plays it: the splash, then the game
// scene with the spawner's default population and the autopilot at the controls, stepped at 60
// frames a second of run time. After the bot has pressed Play and sat through the camera's
// introduction, each iteration plays ten more game seconds of the same session, so the figure is
// the simulation's speed over five minutes of real play: game seconds per wall second, on one core.
#include <benchmark/benchmark.h>

#include <memory>

#include "autopilot/autopilot.h"
#include "autopilot/session_runner.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "engine/core/templates.h"
#include "engine/prefs/memory_store.h"
#include "engine/time/time.h"
#include "engine/ui/canvas.h"
#include "game/core/controller.h"
#include "game/core/scene_contract.h"
#include "world/meshes/procedural_meshes.h"
#include "world/scenes/game_play_scene.h"
#include "world/scenes/splash_scene.h"

namespace {

constexpr double kGameSecondsPerIteration = 10.0;

void BM_AutopilotSession(benchmark::State& state) {
  engine::MemoryPreferenceStore store;
  engine::Runtime::Options options;
  options.prefs = &store;
  options.seed = static_cast<uint64_t>(state.range(0));
  engine::Runtime runtime(options);
  // Each seed's session has a new, empty store: the first run's defaults go into it again.
  game::Controller::isInitialized = false;
  game::Controller::Init();
  world::ProceduralMeshes::RegisterBounds();
  engine::Canvas::SetScreenSize({1280.f, 720.f});
  world::RegisterSplashScene(runtime.scenes());
  world::RegisterGamePlayScene(runtime.scenes());
  runtime.scenes().LoadSceneNow(game::scenes::kSplashScene);  // as `stripeveld --headless` starts

  autopilot::SessionRunner runner(runtime, {});
  autopilot::Autopilot::Options bot;
  bot.seed = options.seed;
  auto owned = std::make_unique<autopilot::Autopilot>(bot);
  const autopilot::Autopilot& pilot = *owned;
  runner.SetInputSource(std::move(owned));
  while (pilot.mode() == autopilot::Autopilot::Mode::kStartMenu ||
         pilot.mode() == autopilot::Autopilot::Mode::kIntro) {
    runner.Frame();
  }

  const double start = engine::Time::timeAsDouble();
  for (auto _ : state) {
    const double until = engine::Time::timeAsDouble() + kGameSecondsPerIteration;
    while (engine::Time::timeAsDouble() < until && !pilot.finished()) runner.Frame();
  }
  const double played = engine::Time::timeAsDouble() - start;
  state.counters["game_s_per_wall_s"] =
      benchmark::Counter(played / static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsIterationInvariantRate);
  state.counters["objects"] = static_cast<double>(runtime.scene().objectCount());
  state.counters["kills"] = static_cast<double>(runner.stats().kills());
  state.counters["meals"] = static_cast<double>(runner.stats().meals());
  // Should the cat die, the rest of the iterations play nothing and the rate stays that of the
  // game time played.
  state.counters["played_s"] = played;
  engine::Templates::Clear();  // the next seed's session registers its own
}
BENCHMARK(BM_AutopilotSession)
    ->Arg(1)
    ->Arg(2)
    ->Arg(3)
    ->Iterations(30)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
