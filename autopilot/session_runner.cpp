#include "autopilot/session_runner.h"

#include <algorithm>

#include "engine/core/runtime.h"

namespace autopilot {

SessionRunner::SessionRunner(engine::Runtime& runtime, Options options)
    : runtime_(runtime), options_(options), driver_(runtime) {
  options_.fps = std::max(options_.fps, 1);
}

SessionRunner::~SessionRunner() = default;

void SessionRunner::SetInputSource(std::unique_ptr<InputSource> source) {
  source_ = std::move(source);
}

void SessionRunner::Frame() {
  driver_.BeforeFrame();
  if (source_) source_->BeforeFrame(*this);
  runtime_.Frame(frameSeconds());
  ++frames_;
  stats_.AfterFrame();
  onAfterFrame.Invoke();
}

}  // namespace autopilot
