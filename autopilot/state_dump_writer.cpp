#include "autopilot/state_dump_writer.h"

#include <cmath>

#include "autopilot/session_runner.h"
#include "autopilot/state_dump.h"

namespace autopilot {

bool StateDumpWriter::Open(const std::string& path, double everySeconds, std::string& error) {
  if (everySeconds < 0 || !std::isfinite(everySeconds)) {
    error = "the dump interval must be a positive number of seconds";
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
  // Due once the run time reaches the next multiple of the interval; counted in whole
  // intervals so the series does not drift with rounding.
  if (runner.runTime() + 1e-9 < static_cast<double>(nextDue_) * every_) return;
  Write(runner);
  while (runner.runTime() + 1e-9 >= static_cast<double>(nextDue_) * every_) ++nextDue_;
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
