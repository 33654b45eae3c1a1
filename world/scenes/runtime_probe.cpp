/*
 * Start sets off two timers with separate counters: a one-second repeating call and an endless
 * routine that wakes every half second.
 */
#include "world/scenes/runtime_probe.h"

namespace world {

void RuntimeProbe::Start() {
  InvokeRepeating("Heartbeat", 1.f, 1.f, [this] { ++heartbeats; });
  StartRoutine("WakeEveryHalfSecond", WakeEveryHalfSecond());
}

engine::Routine RuntimeProbe::WakeEveryHalfSecond() {
  for (;;) {
    co_await engine::WaitSeconds(0.5f);
    ++routineWakes;
  }
}

}  // namespace world
