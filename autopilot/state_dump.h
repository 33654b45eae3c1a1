#pragma once

#include <string>

namespace autopilot {

class SessionRunner;

/// The session at one frame as one JSON object on one line: the clocks and the state hash, the
/// player, the progress store, the creatures, the HUD's labels and the session's counters.
/// Values that do not exist yet (no player before the session starts, no HUD on the splash)
/// are null. The README lists every field.
class StateDump {
 public:
  static std::string Json(SessionRunner& runner);
};

}  // namespace autopilot
