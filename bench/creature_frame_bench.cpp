// One frame of the single-player game scene with many creatures in play: fixed steps, the
// creatures' sensing, steering and physics, the spawner's timer, the visibility pass and every
// behaviour's hooks. A tenth of the creatures are fleeing from the cat; the rest idle, waking
// when a camera sees them. Also the cost of placing 800 creatures at once in the running game
// scene, as a herd or an invasion does.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "engine/core/templates.h"
#include "engine/core/transform.h"
#include "engine/prefs/memory_store.h"
#include "engine/ui/canvas.h"
#include "game/core/controller.h"
#include "game/core/game_controller.h"
#include "game/core/scene_contract.h"
#include "game/creatures/enemy.h"
#include "game/creatures/enemy_generator.h"
#include "game/player/vel_player.h"
#include "world/meshes/procedural_meshes.h"
#include "world/scenes/game_play_scene.h"
#include "world/templates/creature_templates.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;

struct CreatureScene {
  engine::MemoryPreferenceStore store;
  std::unique_ptr<engine::Runtime> runtime;
  int placed = 0;
  int provoked = 0;

  explicit CreatureScene(int creatures) {
    engine::Runtime::Options options;
    options.prefs = &store;
    runtime = std::make_unique<engine::Runtime>(options);
    game::Controller::Init();
    world::ProceduralMeshes::RegisterBounds();
    engine::Canvas::SetScreenSize({1280.f, 720.f});
    world::RegisterGamePlayScene(runtime->scenes());
    runtime->scenes().LoadSceneNow(game::scenes::kGamePlayScene);
    runtime->Frame(kFrame);

    game::GameController* session = game::GameController::SharedController();
    session->InitializePlayer();
    if (auto* menu = session->menuUI.Get()) menu->SetActive(false);
    session->PauseGame(false);
    game::VelPlayer* cat = session->player.Get();
    game::EnemyGenerator* generator = session->enemyGenerator.Get();
    // Prey only, so the cat survives the run and the count stays what was asked for.
    generator->enemiesData = {
        {engine::Template{std::string(game::templates::kRabbit)}, creatures / 2},
        {engine::Template{std::string(game::templates::kFawn)}, creatures - creatures / 2}};
    generator->caveEnemiesData.clear();
    generator->Init();
    generator->StopGeneration();  // placed here by hand, all at once
    for (int i = 0; i < 30; ++i) runtime->Frame(kFrame);

    // Ten rings from 50 to about 290 units: beyond the cat's sensing volume, within the
    // creatures' own distance check.
    int i = 0;
    for (const auto& ref : generator->enemyList) {
      game::Enemy* e = ref.Get();
      if (!e || e->isColliderTriggerEnemy) continue;
      const float angle = static_cast<float>(i) * 2.39996f;  // golden angle
      generator->placementDifference = 15.f + static_cast<float>(i % 10) * 9.5f;
      if (generator->AddEnemy({std::sin(angle), 0.f, std::cos(angle)}, false, {}, e)) ++placed;
      ++i;
    }
    runtime->Frame(kFrame);  // the adapters start
    int n = 0;
    for (const auto& ref : generator->enemyList) {
      game::Enemy* e = ref.Get();
      if (!e || e->isColliderTriggerEnemy || !e->IsIdle()) continue;
      if (n++ % 10 == 0) {
        e->Provoked(*cat, true);
        ++provoked;
      }
    }
    for (int f = 0; f < 10; ++f) runtime->Frame(kFrame);
  }
  ~CreatureScene() { engine::Templates::Clear(); }
};

void CreatureFrame(benchmark::State& state) {
  CreatureScene scene(static_cast<int>(state.range(0)));
  for (auto _ : state) scene.runtime->Frame(kFrame);
  state.counters["placed"] = scene.placed;
  state.counters["provoked"] = scene.provoked;
}

// 600 frames: ten seconds of play, before the fleeing ones outrun the distance check.
BENCHMARK(CreatureFrame)
    ->Arg(50)
    ->Arg(200)
    ->Arg(800)
    ->Iterations(600)
    ->Unit(benchmark::kMicrosecond);

// 800 creatures of every kind built in one frame around the cat, and that frame (their Awake
// and Start): the figure is the wall time of both, on a game scene loaded anew each time.
void SpawnCreatures(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  const std::vector<std::string_view> kinds = world::CreatureTemplatePaths();
  for (auto _ : state) {
    state.PauseTiming();
    auto scene = std::make_unique<CreatureScene>(0);
    game::VelPlayer* cat = game::GameController::SharedController()->player.Get();
    const engine::Vector3 centre = cat ? cat->transform().position() : engine::Vector3::zero;
    state.ResumeTiming();
    for (int i = 0; i < count; ++i) {
      const float r = 6.f + 80.f * std::sqrt(static_cast<float>(i) / static_cast<float>(count));
      const float a = 2.39996f * static_cast<float>(i);
      const float x = centre.x + r * std::cos(a);
      const float z = centre.z + r * std::sin(a);
      world::BuildCreature(scene->runtime->scene(), kinds[static_cast<size_t>(i) % kinds.size()],
                           {x, world::TerrainHeight(x, z), z}, true);
    }
    scene->runtime->Frame(kFrame);
    state.PauseTiming();
    scene.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(SpawnCreatures)->Arg(800)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
