/*
 * Sets up the process's single runtime and runs its frames. A frame goes from fixed steps through
 * updates, routines, named calls and systems to late work, and only then handles destruction and a
 * pending scene load. Systems stay sorted by their order, and each pass walks a fresh copy of that
 * list.
 */
#include "engine/core/runtime.h"

#include <algorithm>
#include <atomic>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "engine/input/input.h"
#include "engine/math/random.h"
#include "engine/prefs/preference_store.h"
#include "engine/time/routine_scheduler.h"
#include "engine/time/scheduler.h"

namespace engine {
namespace {
Runtime* current = nullptr;

std::vector<std::function<void()>>& Resets() {
  // Function-local, so registering from a static initializer in any file works whatever the
  // initialization order.
  static std::vector<std::function<void()>> resets;
  return resets;
}
}  // namespace

void ProcessState::Register(std::function<void()> reset) { Resets().push_back(std::move(reset)); }

void ProcessState::ResetAll() {
  for (auto& reset : Resets()) reset();
}

Runtime::Runtime() : Runtime(Options{}) {}

Runtime::Runtime(Options options)
    : scheduler_(std::make_unique<Scheduler>()),
      routines_(std::make_unique<RoutineScheduler>()),
      input_(std::make_unique<Input>()),
      random_(std::make_unique<Random>(options.seed)) {
  ENGINE_ASSERT(current == nullptr);  // one runtime per process
  // Published before the scene is built, so code run by its constructor can call Get(); scene() is
  // usable only once scene_ is assigned.
  current = this;
  Time::Bind(&clock_);
  if (options.prefs) SetActivePreferenceStore(options.prefs);
  scene_ = std::make_unique<Scene>(*this);
  sceneManager_ = std::make_unique<SceneManager>(*scene_);
}

Runtime::~Runtime() {
  // The scene is emptied first, while systems, routines, scheduler and Get() are still there for
  // code that its teardown runs.
  scene_->DestroyAll();
  systems_.clear();
  routines_->Clear();
  scheduler_->Clear();
  Time::Bind(nullptr);
  current = nullptr;
}

Runtime& Runtime::Get() {
  ENGINE_ASSERT(current != nullptr);
  return *current;
}

bool Runtime::Exists() { return current != nullptr; }

std::vector<RuntimeSystem*> Runtime::SystemsSnapshot() const {
  // A step may create a system (an animator enabled by a button press): it joins from the next
  // pass, and the list being walked is not the one that grows.
  std::vector<RuntimeSystem*> snapshot;
  snapshot.reserve(systems_.size());
  for (const auto& s : systems_) snapshot.push_back(s.get());
  return snapshot;
}

void Runtime::AddSystem(std::unique_ptr<RuntimeSystem> system) {
  const int order = system->order();
  // Finds the first system with a higher order: adding a 10 to 0, 10, 30 puts it just before the
  // 30.
  auto at = std::find_if(systems_.begin(), systems_.end(),
                         [order](const auto& s) { return s->order() > order; });
  systems_.insert(at, std::move(system));
  systemsByType_.clear();  // a new system may come first for some type
}

size_t Runtime::NextSystemTypeId() {
  // Ids count up from 0 in the order types are first asked for, so they serve as indexes into
  // systemsByType_.
  static std::atomic<size_t> next{0};
  return next.fetch_add(1, std::memory_order_relaxed);
}

void Runtime::Frame(double realDeltaSeconds) {
  const int steps = clock_.BeginFrame(realDeltaSeconds);
  const int64_t frame = clock_.frameCount;

  scene_->RunPendingStarts();
  // With 0 steps the fixed part is skipped; with 3 it runs three times before the single Update.
  for (int i = 0; i < steps; ++i) {
    clock_.BeginFixedStep();
    scene_->FixedUpdate();
    for (RuntimeSystem* s : SystemsSnapshot()) s->FixedStep();
    routines_->ResumeFixedStep(frame);
    clock_.EndFixedStep();
  }

  // Repeated because the fixed steps may have added behaviours that need Start before their first
  // Update.
  scene_->RunPendingStarts();
  scene_->Update();
  routines_->ResumeFrame(frame, clock_.time, clock_.realtime);
  scheduler_->RunDue(clock_.time);
  const float dt = static_cast<float>(clock_.deltaTime);
  for (RuntimeSystem* s : SystemsSnapshot()) s->FrameStep(dt);
  scene_->LateUpdate();
  for (RuntimeSystem* s : SystemsSnapshot()) s->LateFrame();
  routines_->ResumeEndOfFrame(frame);
  // Follows the last hooks and routines, so objects destroyed during the frame stay usable up to
  // here.
  scene_->ProcessDestroyQueue(clock_.time);
  sceneManager_->ApplyPendingLoad();
  input_->EndFrame();
}

}  // namespace engine
