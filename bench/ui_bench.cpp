// Per-frame UI cost: layout of a 300-widget screen plus routing of one finger that presses,
// drags and lifts across it.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_factory.h"
#include "engine/ui/ui_system.h"

namespace {

// 20 panels of 14 widgets (a button with a label, an icon...) under one canvas: 300 UI objects.
void BuildScreen(int& clicks) {
  engine::GameObject& canvas = engine::CreateCanvas("Canvas");
  for (int p = 0; p < 20; ++p) {
    engine::GameObject& panel =
        engine::CreateUiObject("Panel" + std::to_string(p), canvas.transform(), {380, 200});
    auto* prt = engine::RectTransform::Of(panel);
    prt->SetAnchors({0, 0}, {0, 0});
    prt->SetAnchoredPosition(
        {200.f + static_cast<float>(p % 5) * 380.f, 150.f + static_cast<float>(p / 5) * 220.f});
    panel.AddComponent<engine::Image>();
    if (p % 4 == 0) panel.AddComponent<engine::CanvasGroup>().SetAlpha(0.9f);
    for (int w = 0; w < 7; ++w) {
      engine::GameObject& button = engine::CreateUiObject("Button", panel.transform(), {50, 40});
      engine::RectTransform::Of(button)->SetAnchoredPosition(
          {-150.f + static_cast<float>(w) * 50.f, 0.f});
      button.AddComponent<engine::Image>();
      button.AddComponent<engine::Button>().onClick.Add([&clicks] { ++clicks; });
      engine::GameObject& label = engine::CreateUiObject("Label", button.transform(), {50, 20});
      label.AddComponent<engine::Text>().text = "123";
    }
  }
}

void BM_UiFrame(benchmark::State& state) {
  auto runtime = std::make_unique<engine::Runtime>();
  engine::Canvas::SetScreenSize({1920, 1080});
  int clicks = 0;
  BuildScreen(clicks);
  engine::UiSystem& ui = engine::UiSystem::Get();
  engine::Input& input = runtime->input();
  int frame = 0;
  for (auto _ : state) {
    // A finger cycle of 4 frames: down on a button, drag, drag, lift.
    const int phase = frame % 4;
    const engine::Vector2 at{260.f + static_cast<float>((frame / 4) % 40) * 40.f, 150.f};
    input.SetPointer(1, at + engine::Vector2(static_cast<float>(phase), 0.f), phase != 3);
    ui.FrameStep(0.f);  // layout and routing
    ui.LateFrame();     // layout again after late updates
    input.EndFrame();
    ++frame;
  }
  benchmark::DoNotOptimize(clicks);
  state.counters["objects"] = static_cast<double>(runtime->scene().objectCount());
}
BENCHMARK(BM_UiFrame)->Unit(benchmark::kMicrosecond);

void BM_UiLayoutOnly(benchmark::State& state) {
  auto runtime = std::make_unique<engine::Runtime>();
  int clicks = 0;
  BuildScreen(clicks);
  engine::UiSystem& ui = engine::UiSystem::Get();
  for (auto _ : state) ui.Layout();
}
BENCHMARK(BM_UiLayoutOnly)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
