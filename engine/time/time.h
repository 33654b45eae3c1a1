#pragma once

#include <cstdint>

namespace engine {

/// The game clock. One per runtime; the static accessors read the running runtime's clock.
struct GameClock {
  static constexpr double kFixedStep = 0.02;        // seconds of game time per physics step
  static constexpr double kMaxFrameTime = 1.0 / 3;  // seconds; longer real frames are capped

  double time = 0;       // game seconds at the start of this frame
  double fixedTime = 0;  // game seconds of the last fixed step
  double realtime = 0;   // real seconds since startup
  double deltaTime = 0;  // game seconds of this frame
  double unscaledDeltaTime = 0;
  double fixedResidual = 0;  // game seconds owed to the next fixed step
  float timeScale = 1.f;
  int64_t frameCount = 0;
  bool inFixedStep = false;

  /// Starts a frame of `realDelta` real seconds. Returns the number of fixed steps owed.
  int BeginFrame(double realDelta);
  /// Advances the fixed clock by one step.
  void BeginFixedStep();
  void EndFixedStep() { inFixedStep = false; }
};

class Time {
 public:
  /// Game seconds of this frame (min(real, 1/3 s) x timeScale); the step inside physics callbacks.
  static float deltaTime();
  static float unscaledDeltaTime();
  static float fixedDeltaTime() { return static_cast<float>(GameClock::kFixedStep); }
  /// Game seconds since startup; inside a fixed step, the time of that step.
  static float time();
  static double timeAsDouble();
  static float fixedTime();
  static float realtimeSinceStartup();
  static double realtimeAsDouble();
  static float timeScale();
  static void SetTimeScale(float scale);
  static int64_t frameCount();
  static bool inFixedTimeStep();

  static void Bind(GameClock* clock);  // set by the runtime
  static GameClock& Clock();
};

}  // namespace engine
