// Named calls and routines with many pending: the cost of a frame in which nothing is due must
// not grow with the pending count, and a due call should cost well under 100 ns.

#include <benchmark/benchmark.h>

#include <memory>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/time/routine_scheduler.h"
#include "engine/time/scheduler.h"

namespace {

class Host : public engine::Behaviour {};

engine::Routine Sleeper() {
  for (;;) co_await engine::WaitSeconds(1.0e6f);
}

// A frame with `pending` named calls and as many routines, none due.
void BM_IdleFrameWithPending(benchmark::State& state) {
  const int pending = static_cast<int>(state.range(0));
  engine::Runtime runtime;
  engine::GameObject& go = runtime.scene().CreateObject("host");
  Host& host = go.AddComponent<Host>();
  for (int i = 0; i < pending; ++i) {
    host.Invoke("Later", 1.0e6f, [] {});
    host.StartRoutine(Sleeper());
  }
  for (auto _ : state) runtime.Frame(1.0 / 60.0);
  state.counters["pending_calls"] = static_cast<double>(runtime.scheduler().pendingCount());
  state.counters["pending_routines"] = static_cast<double>(runtime.routines().count());
}
BENCHMARK(BM_IdleFrameWithPending)->Arg(0)->Arg(10000);

// Cost per due call: 10,000 repeating calls that all fall due every run.
void BM_DueCalls(benchmark::State& state) {
  engine::Scheduler scheduler;
  int owner = 0;
  int64_t runs = 0;
  constexpr int kCalls = 10000;
  for (int i = 0; i < kCalls; ++i) {
    scheduler.InvokeRepeating(&owner, "Tick", 0.0, 0.f, 1.f, [&runs] { ++runs; });
  }
  double now = 0;
  for (auto _ : state) {
    now += 1.0;
    scheduler.RunDue(now);
  }
  state.SetItemsProcessed(runs);
  state.counters["ns_per_due_call"] = benchmark::Counter(
      static_cast<double>(runs), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_DueCalls);

// Cost per resumed routine: 10,000 routines waking every frame.
engine::Routine Ticker() {
  for (;;) co_await engine::NextFrame();
}

void BM_DueRoutines(benchmark::State& state) {
  engine::RoutineScheduler routines;
  constexpr int kRoutines = 10000;
  int owner = 0;
  int64_t frame = 0;
  for (int i = 0; i < kRoutines; ++i) routines.Start(&owner, "", Ticker(), frame);
  for (auto _ : state) {
    ++frame;
    routines.ResumeFrame(frame, 0.0, 0.0);
  }
  state.counters["ns_per_resume"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kRoutines,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_DueRoutines);

}  // namespace

BENCHMARK_MAIN();
