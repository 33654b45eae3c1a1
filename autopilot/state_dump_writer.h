#pragma once

#include <cstdint>
#include <fstream>
#include <string>

namespace autopilot {

class SessionRunner;

/// Writes state dumps of a run to a file. Without an interval, one object when the run ends;
/// with one, a JSON-lines series: an object every `everySeconds` of run time (the first once
/// that much has run; an interval shorter than a frame is one frame) and a last one at the end.
class StateDumpWriter {
 public:
  /// False with `error` when the file cannot be created or the interval is not positive.
  bool Open(const std::string& path, double everySeconds, std::string& error);
  bool isOpen() const { return out_.is_open(); }

  /// After every frame: writes when the series is due.
  void AfterFrame(SessionRunner& runner);
  /// The run ended: the last object, unless this very frame was just written. False when the
  /// file could not be written.
  bool Finish(SessionRunner& runner);

  int64_t objects() const { return objects_; }

 private:
  void Write(SessionRunner& runner);

  std::ofstream out_;
  double every_ = 0;  // seconds of run time; 0 for a single dump at the end
  int64_t nextDue_ = 1;
  int64_t lastFrame_ = -1;
  int64_t objects_ = 0;
};

}  // namespace autopilot
