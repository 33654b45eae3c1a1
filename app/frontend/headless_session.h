#pragma once

#include <cstdint>
#include <memory>

namespace autopilot {
class InputSource;
class SessionRunner;
}  // namespace autopilot

namespace engine {
class Runtime;
class SqlitePreferenceStore;
}  // namespace engine

namespace app {

struct HeadlessOptions {
  double seconds = 120.0;  ///< run time to play: frames / fps, seconds
  int fps = 60;            ///< frames per second of run time
  uint64_t seed = 1;       ///< the runtime's random source
  /// Frames keep pace with the wall clock (an online room is shared with other programs).
  bool realTime = false;
};

/// A run without a window: the player's progress store, the runtime stepped at a fixed frame
/// time by a SessionRunner, the splash handing over to the game scene, short progress lines and
/// a summary at the end. Whoever plays is the input source set on the runner before Run(); with
/// none, Play is pressed on the start menu as a click would, and nobody steers the cat.
///
///   HeadlessSession session(options);
///   session.runner().SetInputSource(std::make_unique<autopilot::Autopilot>(...));
///   session.runner().onAfterFrame.Add(...);  // recorders, state dumps
///   return session.Run();
class HeadlessSession {
 public:
  explicit HeadlessSession(const HeadlessOptions& options);
  ~HeadlessSession();
  HeadlessSession(const HeadlessSession&) = delete;
  HeadlessSession& operator=(const HeadlessSession&) = delete;

  engine::Runtime& runtime() { return *runtime_; }
  autopilot::SessionRunner& runner() { return *runner_; }

  /// Loads the splash and runs frames until `seconds` of run time have passed, a quit is asked
  /// for, or the input source has finished; prints progress and the summary. The exit code.
  int Run();

  /// Ends the process with `code` at once, once the progress store is closed: the scene, the
  /// runtime and the program's statics are left to the operating system instead of being taken
  /// apart object by object (a third of a short run's time). Nothing is lost: every value
  /// reached the store when it was set, the store is closed (its log folded into the file)
  /// before the process goes, and standard output is flushed. Whatever else the caller writes
  /// (dumps, recordings) must be written first. In builds with the address sanitizer this
  /// returns at once and does nothing, so the usual teardown follows and the sanitizer's leak
  /// and use-after-free checks still see it.
  void ExitNow(int code);

 private:
  class Progress;

  HeadlessOptions options_;
  std::unique_ptr<engine::SqlitePreferenceStore> store_;
  std::unique_ptr<engine::Runtime> runtime_;
  std::unique_ptr<autopilot::SessionRunner> runner_;
};

}  // namespace app
