/*
 * Hands the due steps of a script to the driver ahead of each frame, keeping its place between
 * calls in next_.
 */
#include "autopilot/script_source.h"

#include <string>

#include "engine/core/log.h"

namespace autopilot {

void ScriptSource::BeforeFrame(SessionRunner& runner) {
  const auto& steps = script_.steps();
  while (next_ < steps.size() &&
         InputScript::FrameFor(steps[next_].time, runner.fps()) <= runner.frames()) {
    // next_ moves on before Apply, so a refused step is counted once and not tried again.
    const ScriptStep& step = steps[next_++];
    if (runner.driver().Apply(step.action)) continue;
    ++failed_;
    engine::Log::Error("ScriptSource", script_.fileName() + ":" + std::to_string(step.line) + ": " +
                                           InputScript::FormatAction(step.action) +
                                           " could not be done");
  }
  driverBusy_ = runner.driver().busy();
}

}  // namespace autopilot
