// Loading the game scene headless, as the splash hands over to it: the whole world (terrain,
// water, walls, props, caves, creatures), the HUD and the session. The world's landscape is
// made once per process, so the scene load is timed with it ready and the landscape's
// generation on its own.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "engine/prefs/memory_store.h"
#include "engine/ui/canvas.h"
#include "game/core/controller.h"
#include "game/core/scene_contract.h"
#include "world/layout/world_layout.h"
#include "world/meshes/procedural_meshes.h"
#include "world/scenes/game_play_scene.h"
#include "world/scenes/game_world.h"

namespace {

void BM_GamePlaySceneLoad(benchmark::State& state) {
  engine::MemoryPreferenceStore store;
  engine::Runtime::Options options;
  options.prefs = &store;
  engine::Runtime runtime(options);
  game::Controller::Init();
  world::ProceduralMeshes::RegisterBounds();
  engine::Canvas::SetScreenSize({1280.f, 720.f});
  world::RegisterGamePlayScene(runtime.scenes());
  runtime.scenes().LoadSceneNow(
      game::scenes::kGamePlayScene);  // makes the landscape and the sounds
  for (auto _ : state) {
    runtime.scenes().LoadSceneNow(game::scenes::kGamePlayScene);
    benchmark::DoNotOptimize(runtime.scene().objectCount());
  }
  state.counters["objects"] = static_cast<double>(runtime.scene().objectCount());
}
BENCHMARK(BM_GamePlaySceneLoad)->Unit(benchmark::kMillisecond);

void BM_GameWorldGeneration(benchmark::State& state) {
  for (auto _ : state) {
    std::string error;
    std::shared_ptr<const world::GameWorld> world =
        world::GameWorld::Load(world::GameWorldLayoutText(), world::kGameWorldLayoutFile, error);
    benchmark::DoNotOptimize(world);
  }
}
BENCHMARK(BM_GameWorldGeneration)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
