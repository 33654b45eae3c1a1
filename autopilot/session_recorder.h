#pragma once

#include <cstdint>
#include <fstream>
#include <string>

#include "autopilot/input_action.h"
#include "engine/core/event.h"

namespace autopilot {

class SessionRunner;

/// Writes every input a session receives as an input script, each line stamped with the run
/// time of the frame it came before, so a replay applies it before the same frame. Lines are
/// flushed as they are written: a session that crashes still leaves its recording.
class SessionRecorder {
 public:
  struct Header {
    uint64_t seed = 1;
    int fps = 60;
    std::string source;    ///< who played: "script", "autopilot", "a person at a window"...
    std::string progress;  ///< where the progress the session started from was kept, if anywhere
  };

  SessionRecorder() = default;
  ~SessionRecorder();
  SessionRecorder(const SessionRecorder&) = delete;
  SessionRecorder& operator=(const SessionRecorder&) = delete;

  /// Creates (or replaces) the file and writes the header; false with `error` when it cannot.
  bool Open(const std::string& path, const Header& header, std::string& error);
  bool isOpen() const { return out_.is_open(); }

  /// Records what the runner's driver applies from now on, at the runner's frame.
  void Follow(SessionRunner& runner);
  /// Records `action` as applied before frame `frame` + 1 (after `frame` frames have run).
  void Record(int64_t frame, const InputAction& action);

  /// The session ended after `frames` frames: notes its length (a replay runs as long by
  /// default), stops following the runner and closes the file.
  void Close(int64_t frames);

  int64_t lines() const { return lines_; }

 private:
  std::ofstream out_;
  int fps_ = 60;
  int64_t lines_ = 0;
  SessionRunner* followed_ = nullptr;  // outlives the recorder: the session owns both
  engine::Subscription subscription_;
};

}  // namespace autopilot
