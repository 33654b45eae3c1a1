#include "autopilot/state_dump_writer.h"

#include <algorithm>
#include <cmath>

#include "autopilot/input_script.h"
#include "autopilot/session_runner.h"
#include "autopilot/state_dump.h"

namespace autopilot {

bool StateDumpWriter::Open(const std::string& path, double everySeconds, std::string& error) {
  if (everySeconds < 0 || !(everySeconds <= run_limits::kMaxSeconds)) {
    error = "the dump interval must be a positive number of seconds, at most 86400 (a day)";
    return false;
  }
  out_.open(path, std::ios::out | std::ios::trunc);
  if (!out_) {
    error = path + ": cannot be written";
    return false;
  }
  every_ = everySeconds;
  return true;
}

void StateDumpWriter::AfterFrame(SessionRunner& runner) {
  if (!out_.is_open() || every_ <= 0) return;
  // At most one object a frame, however short the interval asked for.
  const double every = std::max(every_, runner.frameSeconds());
  // Due once the run time reaches the next multiple of the interval; counted in whole
  // intervals so the series does not drift with rounding.
  const double now = runner.runTime() + 1e-9;
  if (now < static_cast<double>(nextDue_) * every) return;
  Write(runner);
  nextDue_ = static_cast<int64_t>(std::floor(now / every)) + 1;
}

bool StateDumpWriter::Finish(SessionRunner& runner) {
  if (!out_.is_open()) return true;
  if (lastFrame_ != runner.frames()) Write(runner);
  out_.close();
  return !out_.fail();
}

void StateDumpWriter::Write(SessionRunner& runner) {
  out_ << StateDump::Json(runner) << "\n";
  out_.flush();
  lastFrame_ = runner.frames();
  ++objects_;
}

}  // namespace autopilot
