// CPU cost of preparing one frame of the game scene for drawing: the visibility pass over every
// renderer (the culling), gathering the frame plan (batches by mesh, water, billboards) and the
// UI draw list, without any GL. Also the one-off cost of the terrain mesh.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "app/render/day_sky.h"
#include "app/render/frame_plan.h"
#include "app/render/terrain_mesh.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "engine/physics/terrain_collider.h"
#include "engine/prefs/memory_store.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/visibility_system.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_system.h"
#include "game/core/controller.h"
#include "world/meshes/procedural_meshes.h"
#include "world/scenes/game_play_scene.h"

namespace {

struct GameScene {
  engine::MemoryPreferenceStore store;
  std::unique_ptr<engine::Runtime> runtime;

  explicit GameScene(int props) {
    engine::Runtime::Options options;
    options.prefs = &store;
    runtime = std::make_unique<engine::Runtime>(options);
    game::Controller::Init();
    world::ProceduralMeshes::RegisterBounds();
    engine::Canvas::SetScreenSize({1280.f, 720.f});
    world::RegisterGamePlayScene(runtime->scenes());
    runtime->scenes().LoadSceneNow(world::kGamePlayScene);
    // Props spread over the land in front of the camera and around it, half of them in view.
    const char* meshes[] = {"Box", "Sphere", "Capsule", "Bonfire"};
    for (int i = 0; i < props; ++i) {
      engine::GameObject& prop = runtime->scene().CreateObject("Prop" + std::to_string(i));
      const float x = static_cast<float>((i * 37) % 200) - 100.f;
      const float z = static_cast<float>((i * 53) % 200) - 100.f;
      prop.transform().SetPosition({x, world::TerrainHeight(x, z), z});
      prop.AddComponent<engine::MeshRenderer>().SetMesh(meshes[i % 4]);
    }
    for (int i = 0; i < 30; ++i) runtime->Frame(1.0 / 60.0);
  }
};

void PrepareFrames(benchmark::State& state) {
  GameScene scene(static_cast<int>(state.range(0)));
  auto& visibility = scene.runtime->System<engine::VisibilitySystem>();
  app::DaySky sky;
  app::FramePlan plan;
  size_t uiItems = 0;
  for (auto _ : state) {
    visibility.UpdateVisibility();
    app::FramePlanner::Build(sky, plan);
    uiItems = engine::UiSystem::Get().BuildDrawList().size();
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
  state.counters["uiItems"] = static_cast<double>(uiItems);
}
BENCHMARK(PrepareFrames)->Arg(0)->Arg(200)->Arg(2000)->Unit(benchmark::kMicrosecond);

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
