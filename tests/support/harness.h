#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "engine/prefs/memory_store.h"

namespace testing_support {

/// A headless runtime for tests: in-memory preference store, fixed seed, frames of 1/60 s.
/// Creating one resets every process-wide value, as if the process had just started.
class Harness {
 public:
  static constexpr double kFrame = 1.0 / 60.0;

  struct Options {
    uint64_t seed = 12345;
  };

  Harness();
  explicit Harness(Options options);
  ~Harness();

  engine::Runtime& runtime() { return *runtime_; }
  engine::Scene& scene() { return runtime_->scene(); }
  engine::MemoryPreferenceStore& prefs() { return prefs_; }

  /// Loads a registered scene at once (as the end of a frame would).
  bool LoadScene(std::string_view name);
  /// Runs `frames` frames of `realDelta` real seconds each.
  void Step(int frames = 1, double realDelta = kFrame);
  /// Runs frames until `seconds` of game time have passed. At time scale 0 it returns after
  /// the real-time equivalent instead of running forever.
  void Advance(double seconds);
  /// Runs frames until `seconds` of real time have passed.
  void AdvanceReal(double seconds);

  /// Down in one frame, up in the next.
  void PressKey(engine::KeyCode key);
  void HoldKey(engine::KeyCode key);
  void ReleaseKey(engine::KeyCode key);

 private:
  engine::MemoryPreferenceStore prefs_;
  std::unique_ptr<engine::Runtime> runtime_;
};

}  // namespace testing_support
