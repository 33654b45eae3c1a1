#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "autopilot/input_driver.h"
#include "autopilot/session_stats.h"
#include "engine/core/event.h"

namespace engine {
class Runtime;
}

namespace autopilot {

class SessionRunner;

/// Whatever plays the session: the bot, an input script, a replay. Asked once before every
/// frame for that frame's actions, which it hands to the driver.
class InputSource {
 public:
  virtual ~InputSource() = default;
  virtual void BeforeFrame(SessionRunner& runner) = 0;
  /// True once it has nothing more to do (a script's last line has run).
  virtual bool finished() const { return false; }
  /// Who plays, for a run's report: "the autopilot", "the input script".
  virtual std::string_view description() const { return "the input source"; }
};

/// Runs a session frame by frame at a fixed frame time (1 / fps of real time a frame), so a
/// headless run, a test and a replay see the same frames. Run time is frames / fps: it advances
/// while the game clock is stopped too (the start menu), which is what input scripts count in.
/// A window, whose frames last as long as the display takes, runs the same per-frame order
/// through Frame(realSeconds).
class SessionRunner {
 public:
  struct Options {
    int fps = 60;
  };

  SessionRunner(engine::Runtime& runtime, Options options);
  ~SessionRunner();

  /// Replaces what plays; null leaves the session to nobody (or to a person's own input).
  void SetInputSource(std::unique_ptr<InputSource> source);
  InputSource* inputSource() const { return source_.get(); }

  /// One frame of 1 / fps: the driver's actions in progress, the source's new ones, the
  /// runtime's frame, the statistics, then onAfterFrame.
  void Frame();
  /// The same frame lasting `realSeconds` of real time (a window's measured frame).
  void Frame(double realSeconds);

  engine::Runtime& runtime() { return runtime_; }
  InputDriver& driver() { return driver_; }
  const SessionStats& stats() const { return stats_; }
  int fps() const { return options_.fps; }
  double frameSeconds() const { return 1.0 / options_.fps; }
  int64_t frames() const { return frames_; }
  /// Seconds of run time: fixed frames / fps, plus the length of any variable frames.
  double runTime() const {
    return static_cast<double>(fixedFrames_) / options_.fps + variableSeconds_;
  }

  engine::Event<> onAfterFrame;

 private:
  void RunFrame(double realSeconds);

  engine::Runtime& runtime_;
  Options options_;
  InputDriver driver_;
  SessionStats stats_;
  std::unique_ptr<InputSource> source_;
  int64_t frames_ = 0;
  int64_t fixedFrames_ = 0;       // counted apart so a fixed run's time stays exact
  double variableSeconds_ = 0.0;  // real seconds of Frame(realSeconds) frames
};

}  // namespace autopilot
