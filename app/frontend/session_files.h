#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "app/input/input_map.h"
#include "autopilot/input_script.h"
#include "autopilot/session_recorder.h"
#include "autopilot/state_dump_writer.h"
#include "engine/core/event.h"

namespace autopilot {
class SessionRunner;
}

namespace app {

struct SessionFileOptions {
  std::string script;     ///< --script: an input script plays the session
  std::string replay;     ///< --replay: a recording plays the session
  std::string record;     ///< --record: every input the session receives is written here
  std::string progress;   ///< where the recording's starting progress is kept, for its header
  std::string dumpState;  ///< --dump-state: state dumps go here
  double dumpEvery = 0;   ///< --dump-every: seconds of run time between dumps; 0 for one at the end
};

/// The files of a headless session: the script or recording that plays it, the recording it
/// writes and its state dumps. The script is the only input then: its keys go through the
/// desktop key map, as a person's would, and nothing presses Play for it. Recording a run
/// nobody plays presses Play through the input driver, so the press is in the recording too.
class SessionFiles {
 public:
  /// Reads the script or recording (before the session exists, so a recording's seed and fps
  /// can set up the run). False with `error` naming the file and line of a bad step.
  bool Load(const SessionFileOptions& options, std::string& error);
  /// What the loaded recording says it was made with.
  const autopilot::InputScript* loaded() const { return script_ ? &*script_ : nullptr; }

  /// Opens the output files and installs the input source. False with `error`.
  bool Attach(autopilot::SessionRunner& runner, uint64_t seed, std::string& error);
  /// After the run, while the runner is still there: the final dump and the end of the
  /// recording; lets go of the runner. False when a file could not be written.
  bool Finish(autopilot::SessionRunner& runner, std::string& error);

 private:
  SessionFileOptions options_;
  std::optional<autopilot::InputScript> script_;
  InputMap keys_;
  autopilot::SessionRecorder recorder_;
  autopilot::StateDumpWriter dump_;
  engine::Subscription dumpSubscription_;
};

}  // namespace app
