// Frames per second of the 3D view at 1280x720 with the full world, drawn with the real GL
// renderer into an offscreen window (Mesa's software renderer on a machine without a GPU), at
// each graphics quality. The camera flies a fixed path around the cat: low over its shoulder
// with the land beyond, then high over the hills. Each frame is the game's own frame, the
// frame plan, the world and HUD drawing, and the wait for the picture to be finished.
// Counters per frame: triangles, draw calls (all, and those of the shadow pass) and the CPU
// time of all the process's threads.
//
// Runs on SDL's offscreen driver unless SDL_VIDEODRIVER names another: with x11 (and a
// DISPLAY) the frames go to a real window and each swap shows it, as the game's window does;
// scripts/render-bench-xvfb runs it so under Xvfb. LIBGL_ALWAYS_SOFTWARE=1 forces llvmpipe where
// a GPU driver would otherwise be picked.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/platform/sdl_window.h"
#include "app/render/day_sky.h"
#include "app/render/frame_plan.h"
#include "app/render/gl.h"
#include "app/render/world_renderer.h"
#include "app/ui/ui_painter.h"
#include "bench/play_session.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/scene_manager.h"
#include "engine/prefs/memory_store.h"
#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "engine/render/visibility_system.h"
#include "engine/ui/canvas.h"
#include "game/core/constants.h"
#include "game/core/controller.h"
#include "game/core/game_controller.h"
#include "game/core/scene_contract.h"
#include "game/player/vel_player.h"
#include "world/meshes/procedural_meshes.h"
#include "world/scenes/game_play_scene.h"

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr int kPathFrames = 48;  // one lap of the camera path

struct RenderScene {
  std::unique_ptr<app::SdlWindow> window;
  engine::MemoryPreferenceStore store;
  std::unique_ptr<engine::Runtime> runtime;
  std::unique_ptr<app::WorldRenderer> world;
  std::unique_ptr<app::UiPainter> ui;
  app::DaySky sky;
  app::FramePlan plan;
  engine::Vector3 centre;
  std::string error;

  RenderScene() {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    app::WindowOptions options;
    options.width = kWidth;
    options.height = kHeight;
    options.offscreen = std::string_view(std::getenv("SDL_VIDEODRIVER")) == "offscreen";
    options.vsync = false;
    window = app::SdlWindow::Open(options, error);
    if (!window) return;
    engine::Runtime::Options runtimeOptions;
    runtimeOptions.prefs = &store;
    runtime = std::make_unique<engine::Runtime>(runtimeOptions);
    game::GameController* session = bench_support::StartPlaySession(*runtime, kWidth, kHeight);
    // Two seconds: the cat stands at its spawn point and the creatures are on the ground.
    for (int i = 0; i < 120; ++i) runtime->Frame(1.0 / 60.0);
    centre = session->player ? session->player->transform().position() : engine::Vector3::zero;
    world = std::make_unique<app::WorldRenderer>();
    world->Init();
    ui = std::make_unique<app::UiPainter>();
    ui->Init(app::UiPainter::DefaultFontPath(), true);
  }

  void ApplyQuality(int quality) {
    game::Controller::SetQuality(quality);
    game::GameController::SharedController()->ChangeQuality(true);
  }

  /// The camera at step `i` of the path: two thirds of the lap close behind the cat, the rest
  /// high above it looking out over the land.
  void PlaceCamera(int i) {
    engine::Camera* camera = engine::Camera::main();
    if (!camera) return;
    const float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(kPathFrames);
    const bool high = i % 3 == 2;
    const float radius = high ? 30.f : 9.f;
    const float up = high ? 35.f : 4.f;
    const engine::Vector3 eye =
        centre + engine::Vector3{std::sin(a) * radius, up, std::cos(a) * radius};
    // Looking past the cat, so the far land fills the top of the picture.
    const engine::Vector3 target = centre - engine::Vector3{std::sin(a), 0.f, std::cos(a)} * 20.f;
    camera->transform().SetPosition(eye);
    camera->transform().SetRotation(
        engine::Quaternion::LookRotation((target - eye).normalized(), engine::Vector3::up));
  }

  void Frame(int i) {
    runtime->Frame(1.0 / 60.0);
    PlaceCamera(i);
    runtime->System<engine::VisibilitySystem>().UpdateVisibility();
    app::FramePlanner::Build(sky, plan);
    world->Draw(plan, kWidth, kHeight, static_cast<float>(i) / 60.f);
    ui->Draw(kWidth, kHeight, 0.0);
    window->Swap();
    glFinish();
  }
};

double ProcessCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

RenderScene& Scene() {
  static RenderScene scene;
  return scene;
}

void RenderPath(benchmark::State& state) {
  RenderScene& scene = Scene();
  if (!scene.window) {
    state.SkipWithError(("no GL window: " + scene.error).c_str());
    return;
  }
  scene.ApplyQuality(static_cast<int>(state.range(0)));
  // One lap unmeasured: shaders, meshes and the shadow map are made on first use.
  for (int i = 0; i < kPathFrames; ++i) scene.Frame(i);
  int frame = 0;
  double triangles = 0;
  double draws = 0;
  double shadowDraws = 0;
  int maxDraws = 0;
  const double cpuStart = ProcessCpuSeconds();
  for (auto _ : state) {
    scene.Frame(frame % kPathFrames);
    ++frame;
    triangles += static_cast<double>(scene.world->triangles());
    draws += scene.world->drawCalls();
    shadowDraws += scene.world->shadowDrawCalls();
    maxDraws = std::max(maxDraws, scene.world->drawCalls());
  }
  const double cpu = ProcessCpuSeconds() - cpuStart;
  const double frames = std::max(frame, 1);
  state.counters["fps"] = benchmark::Counter(frames, benchmark::Counter::kIsRate);
  state.counters["triangles"] = triangles / frames;
  state.counters["draws"] = draws / frames;
  state.counters["maxDraws"] = maxDraws;
  state.counters["shadowDraws"] = shadowDraws / frames;
  // Every thread's CPU time a frame, the driver's shading threads included: the work a frame
  // costs, which other programs on a shared machine change less than its wall time.
  state.counters["cpuMsAll"] = cpu * 1e3 / frames;
  state.SetLabel(std::string(std::getenv("SDL_VIDEODRIVER")) + ", " + scene.window->Description());
}
BENCHMARK(RenderPath)
    ->ArgName("quality")
    ->Arg(game::Constants::kQualityHigh)
    ->Arg(game::Constants::kQualityMedium)
    ->Arg(game::Constants::kQualityLow)
    ->Iterations(2 * kPathFrames)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  // llvmpipe shades on this many threads (all cores when unset): part of every figure.
  const char* threads = std::getenv("LP_NUM_THREADS");
  benchmark::AddCustomContext("LP_NUM_THREADS", threads ? threads : "unset (one per core)");
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
