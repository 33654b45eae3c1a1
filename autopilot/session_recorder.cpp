#include "autopilot/session_recorder.h"

#include <algorithm>
#include <cstdio>

#include "autopilot/input_script.h"
#include "autopilot/session_runner.h"

namespace autopilot {

SessionRecorder::~SessionRecorder() {
  if (followed_) followed_->driver().onApplied.Remove(subscription_);
}

bool SessionRecorder::Open(const std::string& path, const Header& header, std::string& error) {
  out_.open(path, std::ios::out | std::ios::trunc);
  if (!out_) {
    error = path + ": cannot be written";
    return false;
  }
  // Within what a replay accepts, so the recording always reads back.
  fps_ = header.fps > 0 ? std::min(header.fps, run_limits::kMaxFps) : 60;
  out_ << "# Stripeveld input recording" << (header.source.empty() ? "" : ": ") << header.source
       << "\n"
       << "# Replay with: stripeveld --replay FILE (the same build, from the same progress)\n";
  if (!header.progress.empty()) out_ << "# progress at the start: " << header.progress << "\n";
  out_ << "# seed " << header.seed << "\n"
       << "# fps " << fps_ << "\n";
  out_.flush();
  return static_cast<bool>(out_);
}

void SessionRecorder::Follow(SessionRunner& runner) {
  if (followed_) followed_->driver().onApplied.Remove(subscription_);
  followed_ = &runner;
  subscription_ = runner.driver().onApplied.Add(
      [this, &runner](const InputAction& action) { Record(runner.frames(), action); });
}

void SessionRecorder::Record(int64_t frame, const InputAction& action) {
  if (!out_.is_open()) return;
  out_ << InputScript::FormatLine(static_cast<double>(frame) / fps_, action) << "\n";
  out_.flush();
  ++lines_;
}

}  // namespace autopilot

namespace autopilot {

void SessionRecorder::Close(int64_t frames) {
  if (followed_) followed_->driver().onApplied.Remove(subscription_);
  followed_ = nullptr;
  if (!out_.is_open()) return;
  // No length for a session that ran no frame (a replay then plays past its last line); a
  // longer one than a replay may ask for is cut to the longest.
  if (frames > 0) {
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.6f",
                  std::min(static_cast<double>(frames) / fps_, run_limits::kMaxSeconds));
    out_ << "# seconds " << seconds << "\n";
  }
  out_.close();
}

}  // namespace autopilot
