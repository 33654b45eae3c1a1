/*
 * Advances the game clock one frame at a time and answers time queries from whichever clock is
 * bound. BeginFrame returns how many fixed steps the frame owes; during a step, deltaTime and time
 * report the fixed step's values instead of the frame's.
 */
#include "engine/time/time.h"

#include <algorithm>

#include "engine/core/log.h"

namespace engine {
namespace {
GameClock fallbackClock;
GameClock* boundClock = &fallbackClock;
}  // namespace

int GameClock::BeginFrame(double realDelta) {
  realDelta = std::max(0.0, realDelta);
  ++frameCount;
  unscaledDeltaTime = realDelta;
  realtime += realDelta;
  // Capped before scaling, so a long stall holds game time back while realtime takes the full
  // delta; at scale 0 no steps accrue.
  deltaTime = std::min(realDelta, kMaxFrameTime) * timeScale;
  time += deltaTime;
  fixedResidual += deltaTime;
  // Counted in whole steps with a small tolerance so 0.02 s frames give exactly one step.
  int steps = 0;
  while (fixedResidual + 1e-9 >= kFixedStep) {
    fixedResidual -= kFixedStep;
    ++steps;
  }
  // The tolerance can take a step slightly early, which leaves a tiny negative remainder.
  if (fixedResidual < 0) fixedResidual = 0;
  return steps;
}

void GameClock::BeginFixedStep() {
  inFixedStep = true;
  fixedTime += kFixedStep;
}

// Only the pointer is kept, so a clock must be unbound before it dies; null returns to the
// fallback.
void Time::Bind(GameClock* clock) { boundClock = clock ? clock : &fallbackClock; }
GameClock& Time::Clock() { return *boundClock; }

float Time::deltaTime() {
  const GameClock& c = Clock();
  return static_cast<float>(c.inFixedStep ? GameClock::kFixedStep : c.deltaTime);
}
float Time::unscaledDeltaTime() { return static_cast<float>(Clock().unscaledDeltaTime); }
float Time::time() { return static_cast<float>(timeAsDouble()); }
double Time::timeAsDouble() {
  const GameClock& c = Clock();
  return c.inFixedStep ? c.fixedTime : c.time;
}
float Time::fixedTime() { return static_cast<float>(Clock().fixedTime); }
float Time::realtimeSinceStartup() { return static_cast<float>(Clock().realtime); }
double Time::realtimeAsDouble() { return Clock().realtime; }
float Time::timeScale() { return Clock().timeScale; }
void Time::SetTimeScale(float scale) {
  ENGINE_FAIL_COND_MSG(!(scale >= 0.f), "Time", "time scale must be >= 0; ignored");
  Clock().timeScale = scale;
}
int64_t Time::frameCount() { return Clock().frameCount; }
bool Time::inFixedTimeStep() { return Clock().inFixedStep; }

}  // namespace engine
