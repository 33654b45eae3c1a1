// CPU cost of preparing one frame of the game scene for drawing, with the cat in the world and
// creatures of every kind around it: the visibility pass over every renderer (the culling),
// gathering the frame plan (batches by mesh, animated models with their bones, water, billboards)
// and the HUD's Dear ImGui draw lists, without any GL. Also the one-off cost of the terrain mesh.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/render/day_sky.h"
#include "app/render/frame_plan.h"
#include "app/render/terrain_mesh.h"
#include "app/ui/ui_painter.h"
#include "bench/play_session.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "engine/physics/terrain_collider.h"
#include "engine/prefs/memory_store.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/screen.h"
#include "engine/render/visibility_system.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_system.h"
#include "game/core/controller.h"
#include "game/core/game_controller.h"
#include "game/core/scene_contract.h"
#include "game/player/vel_player.h"
#include "world/meshes/procedural_meshes.h"
#include "world/scenes/game_play_scene.h"
#include "world/templates/creature_templates.h"

namespace {

struct GameScene {
  engine::MemoryPreferenceStore store;
  std::unique_ptr<engine::Runtime> runtime;

  /// The session started as Play starts it, then `creatures` creatures of every kind in turn,
  /// spread over a disc around the cat: about a third of them in the camera's view.
  explicit GameScene(int creatures) {
    engine::Runtime::Options options;
    options.prefs = &store;
    runtime = std::make_unique<engine::Runtime>(options);
    game::GameController* session = bench_support::StartPlaySession(*runtime, 1280, 720);
    // The cat takes its spawn point in its first frames.
    for (int i = 0; i < 2; ++i) runtime->Frame(1.0 / 60.0);
    const engine::Vector3 centre =
        session->player ? session->player->transform().position() : engine::Vector3::zero;
    const std::vector<std::string_view> kinds = world::CreatureTemplatePaths();
    for (int i = 0; i < creatures; ++i) {
      // A sunflower spiral: even spacing, out to 60 world units.
      const float r = 6.f + 54.f * std::sqrt(static_cast<float>(i) / std::max(creatures, 1));
      const float a = 2.39996f * static_cast<float>(i);
      const float x = centre.x + r * std::cos(a);
      const float z = centre.z + r * std::sin(a);
      world::BuildCreature(runtime->scene(), kinds[static_cast<size_t>(i) % kinds.size()],
                           {x, world::TerrainHeight(x, z), z}, true);
    }
    // Two seconds: the camera has found the cat and the creatures have settled on the ground.
    for (int i = 0; i < 120; ++i) runtime->Frame(1.0 / 60.0);
  }
};

void PrepareFrames(benchmark::State& state) {
  GameScene scene(static_cast<int>(state.range(0)));
  auto& visibility = scene.runtime->System<engine::VisibilitySystem>();
  app::DaySky sky;
  app::FramePlan plan;
  app::UiPainter ui;
  ui.Init(app::UiPainter::DefaultFontPath(), false);
  for (auto _ : state) {
    visibility.UpdateVisibility();
    app::FramePlanner::Build(sky, plan);
    ui.Prepare(1280, 720, 0.0);
    benchmark::DoNotOptimize(plan.batches.data());
  }
  size_t instances = 0;
  for (const auto& b : plan.batches) instances += b.instances.size();
  state.counters["renderers"] = static_cast<double>(visibility.renderers().size());
  state.counters["visible"] = plan.visibleRenderers;
  state.counters["instances"] = static_cast<double>(instances);
  // One draw for the sky, the terrain, each batch, each water surface, the billboards.
  state.counters["worldDraws"] = static_cast<double>(2 + plan.batches.size() + plan.water.size() +
                                                     (plan.billboards.empty() ? 0 : 1));
  state.counters["uiItems"] = static_cast<double>(engine::UiSystem::Get().BuildDrawList().size());
  state.counters["uiDraws"] = ui.drawCalls();
}
BENCHMARK(PrepareFrames)
    ->ArgName("creatures")
    ->Arg(0)
    ->Arg(200)
    ->Arg(1000)
    ->Unit(benchmark::kMicrosecond);

void BuildTerrainMesh(benchmark::State& state) {
  GameScene scene(0);
  engine::GameObject* ground = scene.runtime->scene().FindWithTag("Terrain");
  const auto& terrain = *ground->GetComponent<engine::TerrainCollider>();
  for (auto _ : state) {
    app::MeshGeometry mesh = app::TerrainMesh::Build(terrain);
    benchmark::DoNotOptimize(mesh.vertices.data());
  }
  state.counters["samples"] = static_cast<double>(terrain.heights().size());
}
BENCHMARK(BuildTerrainMesh)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
