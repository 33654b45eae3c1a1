/*
 * Both Frame overloads book their time in separate totals, which runTime() adds up, then share
 * RunFrame, which fixes the order of work.
 */
#include "autopilot/session_runner.h"

#include <algorithm>

#include "engine/core/runtime.h"

namespace autopilot {

SessionRunner::SessionRunner(engine::Runtime& runtime, Options options)
    : runtime_(runtime), options_(options), driver_(runtime) {
  // At least 1, because frameSeconds() and runTime() divide by it.
  options_.fps = std::max(options_.fps, 1);
}

SessionRunner::~SessionRunner() = default;

void SessionRunner::SetInputSource(std::unique_ptr<InputSource> source) {
  source_ = std::move(source);
}

void SessionRunner::Frame() {
  ++fixedFrames_;
  RunFrame(frameSeconds());
}

void SessionRunner::Frame(double realSeconds) {
  variableSeconds_ += realSeconds;
  RunFrame(realSeconds);
}

void SessionRunner::RunFrame(double realSeconds) {
  driver_.BeforeFrame();
  if (source_) source_->BeforeFrame(*this);
  runtime_.Frame(realSeconds);
  // Raised after the runtime's frame, so a source sees 0 before the first.
  ++frames_;
  stats_.AfterFrame();
  onAfterFrame.Invoke();
}

}  // namespace autopilot
