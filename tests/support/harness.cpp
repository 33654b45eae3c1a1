#include "tests/support/harness.h"

#include <cmath>

#include "engine/core/scene_manager.h"
#include "engine/prefs/preference_store.h"

namespace testing_support {

Harness::Harness() : Harness(Options{}) {}

Harness::Harness(Options options) {
  engine::ProcessState::ResetAll();
  engine::SetActivePreferenceStore(&prefs_);
  engine::Runtime::Options runtimeOptions;
  runtimeOptions.seed = options.seed;
  runtimeOptions.prefs = &prefs_;
  runtime_ = std::make_unique<engine::Runtime>(runtimeOptions);
}

Harness::~Harness() {
  runtime_.reset();
  engine::SetActivePreferenceStore(nullptr);
}

bool Harness::LoadScene(std::string_view name) { return runtime_->scenes().LoadSceneNow(name); }

void Harness::Step(int frames, double realDelta) {
  for (int i = 0; i < frames; ++i) runtime_->Frame(realDelta);
}

void Harness::Advance(double seconds) {
  const double end = runtime_->clock().time + seconds - 1e-9;
  // Bounded: a stopped clock never advances, so give up after as many frames as real time.
  const int maxFrames = static_cast<int>(std::ceil(seconds / kFrame)) + 1;
  for (int i = 0; i < maxFrames * 1000 && runtime_->clock().time < end; ++i) {
    if (runtime_->clock().timeScale <= 0.f && i >= maxFrames) break;
    runtime_->Frame(kFrame);
  }
}

void Harness::AdvanceReal(double seconds) {
  const double end = runtime_->clock().realtime + seconds - 1e-9;
  while (runtime_->clock().realtime < end) runtime_->Frame(kFrame);
}

void Harness::PressKey(engine::KeyCode key) {
  runtime_->input().SetKey(key, true);
  Step();
  runtime_->input().SetKey(key, false);
  Step();
}

void Harness::HoldKey(engine::KeyCode key) { runtime_->input().SetKey(key, true); }
void Harness::ReleaseKey(engine::KeyCode key) { runtime_->input().SetKey(key, false); }

}  // namespace testing_support
