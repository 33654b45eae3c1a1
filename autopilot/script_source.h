#pragma once

#include <cstddef>

#include "autopilot/input_script.h"
#include "autopilot/session_runner.h"

namespace autopilot {

/// Plays an input script (or a recording): before each frame, every step whose time the run
/// has reached goes to the driver, in file order. A step the driver cannot carry out (no
/// widget of that name on screen) is logged with its line and the script carries on.
class ScriptSource : public InputSource {
 public:
  explicit ScriptSource(InputScript script) : script_(std::move(script)) {}

  void BeforeFrame(SessionRunner& runner) override;
  bool finished() const override { return next_ == script_.steps().size() && !driverBusy_; }
  std::string_view description() const override { return "the input script"; }

  const InputScript& script() const { return script_; }
  /// Steps the driver refused so far.
  int failedSteps() const { return failed_; }

 private:
  InputScript script_;
  size_t next_ = 0;
  int failed_ = 0;
  bool driverBusy_ = false;
};

}  // namespace autopilot
