/*
 * Drives the engine's scheduling on a simulated clock: frame and fixed-step accounting, calls
 * queued by name, and coroutine routines with their waits. Tests queue work on a host component,
 * then move time through the harness, where Advance moves game time, AdvanceReal real time and
 * Step whole frames. Time scale 0 is what separates the two clocks: game time stops there while
 * real time goes on. The last part checks who owns a wait's predicate, first at compile time by
 * what WaitUntil accepts, then at run time by counting the shares of a shared_ptr.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/templates.h"
#include "engine/time/routine_scheduler.h"
#include "engine/time/time.h"
#include "tests/support/harness.h"

namespace {

using engine::Behaviour;
using engine::GameObject;
using engine::Routine;
using engine::Time;

class Host : public Behaviour {};

class SchedulingTest : public ::testing::Test {
 protected:
  // Members are built in declaration order, so the harness with its runtime exists before
  // GameObject::Create runs and goes away after the references below it.
  testing_support::Harness h;
  GameObject& go = GameObject::Create("host");
  Host& host = go.AddComponent<Host>();
};

TEST_F(SchedulingTest, ClockCapsLongFramesAndCountsFixedStepsWithAResidual) {
  struct Counter : Behaviour {
    int steps = 0;
    // Sampled inside FixedUpdate because deltaTime reads differently there than between frames:
    // 0.02 in a step, but 1/3 after the capped frame.
    float seenDelta = 0;
    void FixedUpdate() override {
      ++steps;
      seenDelta = Time::deltaTime();
    }
  };
  auto& counter = go.AddComponent<Counter>();
  h.Step(1, 0.0);  // Start, no time owed
  // Zeroed after the first frame so that the counts below start from a known point.
  counter.steps = 0;
  h.Step(1, 0.03);  // 1 step, 0.01 owed
  EXPECT_EQ(counter.steps, 1);
  h.Step(1, 0.03);  // 0.04 owed: 2 steps
  EXPECT_EQ(counter.steps, 3);
  EXPECT_FLOAT_EQ(counter.seenDelta, 0.02f) << "deltaTime inside a step is the step";
  // The step is 0.02 s and the two frames before used up all 0.06 s, so 1/3 s gives 16 whole steps
  // (0.32 s) and leaves about 0.013 s owed. Without the cap, 5 s would give 250 steps.
  h.Step(1, 5.0);  // capped to 1/3 s: 16 steps plus the owed residual
  EXPECT_FLOAT_EQ(Time::deltaTime(), 1.f / 3.f);
  EXPECT_EQ(counter.steps, 3 + 16);
  Time::SetTimeScale(0.f);
  h.Step(10);
  EXPECT_EQ(counter.steps, 19) << "no physics step at time scale 0";
  EXPECT_EQ(Time::deltaTime(), 0.f);
}

TEST_F(SchedulingTest, NamedCallsRunOnTheGameClockOnly) {
  int calls = 0;
  host.Invoke("Once", 1.f, [&] { ++calls; });
  EXPECT_TRUE(host.IsInvoking("Once"));
  Time::SetTimeScale(0.f);
  // Three real seconds is well past the 1 s delay, so a call timed by the real clock would have
  // fired here.
  h.AdvanceReal(3.0);
  EXPECT_EQ(calls, 0);
  Time::SetTimeScale(1.f);
  h.Advance(1.05);
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(host.IsInvoking("Once"));
}

TEST_F(SchedulingTest, RepeatingCallsDoNotDriftAndCancelByName) {
  std::vector<double> at;
  host.InvokeRepeating("Tick", 0.1f, 0.25f, [&] { at.push_back(Time::timeAsDouble()); });
  h.Advance(1.2);
  // Due at 0.1, 0.35, 0.6, 0.85, 1.1: each run happens in the first frame at or after its time.
  ASSERT_EQ(at.size(), 5u);
  for (size_t i = 0; i < at.size(); ++i) {
    // Due times count from the first delay, not from the previous run. For i = 2 that is 0.6, so
    // the run must fall between 0.6 and about 0.617. Were each repeat timed from the last actual
    // run, the lateness of each frame would add up and the later runs would leave this window.
    const double due = 0.1 + 0.25 * static_cast<double>(i);
    EXPECT_GE(at[i], due - 1e-9);
    EXPECT_LT(at[i], due + 1.0 / 60 + 1e-9);
  }
  host.CancelInvoke("Tick");
  // Without the cancel, this second would bring four more runs, at 1.35, 1.6, 1.85 and 2.1.
  h.Advance(1.0);
  EXPECT_EQ(at.size(), 5u);
}

TEST_F(SchedulingTest, RepeatRateOfZeroIsRefusedWithALogLine) {
  // A period of zero or less would never move the due time forward, so the request is turned down
  // as a whole: not even the first run, due at once with delay 0, takes place.
  for (float rate : {0.f, -1.f}) {
    // Read anew for each rate, so each refusal must add exactly one error.
    const int errors = engine::Log::ErrorCount();
    int calls = 0;
    host.InvokeRepeating("Bad", 0.f, rate, [&] { ++calls; });
    h.Step(3);
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(host.IsInvoking("Bad"));
    EXPECT_EQ(engine::Log::ErrorCount(), errors + 1);
  }
}

TEST_F(SchedulingTest, NamedCallsSurviveDisableButNotDestruction) {
  int calls = 0;
  host.InvokeRepeating("Tick", 0.f, 0.1f, [&] { ++calls; });
  go.SetActive(false);
  h.Advance(0.35);
  // Runs fall due at 0, 0.1, 0.2 and 0.3; asking for three leaves room for frame rounding.
  EXPECT_GE(calls, 3) << "keeps running while the object is inactive";
  engine::Destroy(go);
  h.Step();
  // Taken after a full frame, so a run that still happens in the frame of the destruction does not
  // count against the test.
  const int before = calls;
  h.Advance(1.0);
  EXPECT_EQ(calls, before);
}

// Both calls are due at the same moment and A was queued first. Cancelling without a name drops
// all of the host's calls, B included, even though B is already due when A runs.
TEST_F(SchedulingTest, CancelInsideACallStopsTheRestOfItsOwner) {
  int a = 0, b = 0;
  host.Invoke("A", 0.1f, [&] {
    ++a;
    host.CancelInvoke();
  });
  host.Invoke("B", 0.1f, [&] { ++b; });
  h.Advance(0.5);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 0);
}

// The log is held by reference across the suspensions, so the caller's vector must outlive the
// routine.
Routine Steps(std::vector<std::string>& log) {
  log.push_back("start");
  co_await engine::WaitSeconds(0.5f);
  log.push_back("game");
  co_await engine::WaitRealSeconds(0.5f);
  log.push_back("real");
  co_await engine::NextFrame();
  log.push_back("frame");
}

TEST_F(SchedulingTest, RoutinesRunToTheFirstWaitAtOnceAndFollowTheirClocks) {
  std::vector<std::string> log;
  auto handle = host.StartRoutine(Steps(log));
  // No frame has run yet: StartRoutine itself runs the body up to its first wait.
  EXPECT_EQ(log, std::vector<std::string>{"start"});
  Time::SetTimeScale(0.f);
  h.AdvanceReal(2.0);
  EXPECT_EQ(log.size(), 1u) << "game-time wait holds at time scale 0";
  Time::SetTimeScale(1.f);
  h.Advance(0.52);
  ASSERT_EQ(log.size(), 2u);
  Time::SetTimeScale(0.f);
  // Short of the 0.5 s real-time wait, so the routine must still be where the game-time wait left
  // it. The loop below then steps frame by frame to catch the first frame after it, with a bound
  // on real time so that a broken wait fails instead of hanging.
  h.AdvanceReal(0.45);
  EXPECT_EQ(log.back(), "game");
  while (log.back() == "game" && Time::realtimeSinceStartup() < 100.f) h.Step();
  EXPECT_EQ(log.back(), "real") << "real-time wait runs at time scale 0";
  h.Step();
  EXPECT_EQ(log.back(), "frame");
  EXPECT_FALSE(host.IsAlive() && h.runtime().routines().IsRunning(handle));
}

// Never returns, so it ends only when something stops it. The first tick comes at the start,
// before any wait, so after n frames the count is n + 1.
Routine Forever(int& ticks) {
  for (;;) {
    ++ticks;
    co_await engine::NextFrame();
  }
}

TEST_F(SchedulingTest, RoutinesStopByHandleNameDeactivationAndDestruction) {
  int a = 0, b = 0, c = 0;
  auto ha = host.StartRoutine(Forever(a));
  host.StartRoutine("b", Forever(b));
  h.Step(2);
  host.StopRoutine(ha);
  host.StopRoutine("b");
  h.Step(2);
  // One tick at the start and two from the two frames; the two frames after the stop add nothing.
  EXPECT_EQ(a, 3);
  EXPECT_EQ(b, 3);

  host.StartRoutine(Forever(c));
  go.SetActive(false);
  go.SetActive(true);
  h.Step(3);
  EXPECT_EQ(c, 1) << "deactivation stops routines for good";

  int d = 0;
  host.StartRoutine(Forever(d));
  engine::Destroy(go);
  h.Step(3);
  // One tick at the start and at most one more, in case the routine still gets a turn before the
  // destruction takes effect.
  EXPECT_LE(d, 2);
  EXPECT_EQ(h.runtime().routines().count(), 0u);
}

Routine UntilThenEnd(bool& flag, int& phase) {
  // The lambda captures only a reference and so owns nothing, which is why it may be passed as a
  // temporary.
  co_await engine::WaitUntil([&] { return flag; });
  phase = 1;
  co_await engine::WaitEndOfFrame();
  phase = 2;
  co_await engine::WaitFixedStep();
  phase = 3;
}

TEST_F(SchedulingTest, WaitUntilEndOfFrameAndFixedStep) {
  bool flag = false;
  int phase = 0;
  host.StartRoutine(UntilThenEnd(flag, phase));
  h.Step(3);
  EXPECT_EQ(phase, 0);
  flag = true;
  h.Step();
  EXPECT_EQ(phase, 2) << "the end-of-frame wait completes in the same frame";
  Time::SetTimeScale(0.f);
  h.Step(3);
  EXPECT_EQ(phase, 2) << "no fixed step at time scale 0";
  Time::SetTimeScale(1.f);
  // With frames of 1/60 s, a single frame can fall short of the 0.02 s fixed step, so two are run.
  h.Step(2);
  EXPECT_EQ(phase, 3);
}

// A predicate that owns something may only be named: a temporary of a co_await's operand is
// destroyed twice by gcc 12 (the second time at a frame slot it never built).
struct Owning {
  std::shared_ptr<int> held;
  bool operator()() const { return held != nullptr; }
};
// Holds a plain pointer, so its destructor does nothing and the rule on owning temporaries does
// not touch it.
struct OwnsNothing {
  const bool* flag;
  bool operator()() const { return *flag; }
};
// Turns "does this call compile" into a bool, so refusals can be asserted. A plain F is forwarded
// as a temporary, F& as a named object.
template <class F>
constexpr bool kTakenByWaitUntil = requires(F&& f) {
  engine::WaitUntil(std::forward<F>(f));
};
static_assert(!kTakenByWaitUntil<Owning>, "an owning temporary is refused");
static_assert(!kTakenByWaitUntil<std::function<bool()>>, "so is a std::function temporary");
static_assert(kTakenByWaitUntil<Owning&>, "a named owning predicate is taken");
static_assert(kTakenByWaitUntil<const std::function<bool()>&>);
static_assert(kTakenByWaitUntil<OwnsNothing>, "a temporary that owns nothing is taken");
static_assert(!kTakenByWaitUntil<int>, "not a predicate");

struct Target : Behaviour {
  bool ready = false;
};

/// Waits for the target to be ready or gone, holding it (and `token`) in its predicate only.
Routine AwaitTarget(engine::Ref<Target> target, std::shared_ptr<int> token, int& seen) {
  // Captures by copy, so the predicate keeps its own share of the token. A destroyed target reads
  // as null and also ends the wait; otherwise the routine would wait forever.
  auto ready = [target, token] {
    const Target* t = target.Get();
    return !t || t->ready;
  };
  token.reset();  // from here on only the predicate holds a share
  co_await engine::WaitUntil(ready);
  // The wait ends for either reason, so the target is tested again to tell them apart: 1 for
  // ready, 2 for gone.
  seen = target ? 1 : 2;
}

TEST(RoutineOwnership, APredicateHoldingARefIsReleasedOnceHoweverTheRoutineEnds) {
  enum class End { kTargetReady, kTargetDestroyed, kStopped, kOwnerDestroyed, kTeardown };
  struct Case {
    End end;
    bool targetFirst;  // creation order decides teardown order
    int seen;          // what the routine saw when it went on (0: it never did)
    const char* what;
  };
  const Case cases[] = {
      {End::kTargetReady, true, 1, "predicate holds"},
      {End::kTargetDestroyed, false, 2, "target destroyed"},
      {End::kStopped, true, 0, "stopped by its owner"},
      {End::kOwnerDestroyed, true, 0, "owner destroyed"},
      {End::kTeardown, true, 0, "torn down, target made first"},
      {End::kTeardown, false, 0, "torn down, owner made first"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto token = std::make_shared<int>(0);
    // Declared outside the harness's scope because the routine writes to it by reference and may
    // live until the harness is torn down.
    int seen = 0;
    {
      testing_support::Harness h;
      Target* target = nullptr;
      Host* owner = nullptr;
      if (c.targetFirst) target = &GameObject::Create("target").AddComponent<Target>();
      owner = &GameObject::Create("owner").AddComponent<Host>();
      if (!c.targetFirst) target = &GameObject::Create("target").AddComponent<Target>();
      const engine::RoutineHandle routine = owner->StartRoutine(AwaitTarget(target, token, seen));
      h.Step(2);
      ASSERT_TRUE(h.runtime().routines().IsRunning(routine));
      // Three shares: the test's own token, the named predicate in the routine, and the copy
      // inside the wait.
      EXPECT_EQ(token.use_count(), 3) << "the named predicate and the wait's copy of it";
      switch (c.end) {
        case End::kTargetReady:
          target->ready = true;
          break;
        case End::kTargetDestroyed:
          engine::Destroy(target->gameObject());
          break;
        case End::kStopped:
          owner->StopRoutine(routine);
          break;
        case End::kOwnerDestroyed:
          engine::Destroy(owner->gameObject());
          break;
        // Nothing is done here on purpose: the routine is still waiting when the harness leaves
        // scope, so teardown itself must release the predicate.
        case End::kTeardown:
          break;
      }
      h.Step(2);
      if (c.end != End::kTeardown) {
        EXPECT_FALSE(h.runtime().routines().IsRunning(routine));
        EXPECT_EQ(token.use_count(), 1);
      }
    }
    // Checked after the harness is gone, so a routine resumed during teardown would show up as a
    // nonzero value.
    EXPECT_EQ(seen, c.seen);
    EXPECT_EQ(token.use_count(), 1) << "released exactly once";
  }
}

}  // namespace
