#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/math/color.h"
#include "engine/math/random.h"
#include "engine/math/vector3.h"

namespace engine {

/// A simple emitter: particles leave the transform's position in a cone around its forward and
/// fly in world space under optional gravity until their lifetime ends. The ParticleSimulation
/// system steps every active one each frame on game time, so headless runs hold the same
/// particles the renderer would draw.
///
/// States: playing (emitting), stopping (not emitting, live particles still flying; isPlaying
/// stays true until the last one dies), paused (frozen), stopped.
class ParticleSystem final : public Component {
 public:
  struct Particle {
    Vector3 position;  ///< world units
    Vector3 velocity;  ///< world units per second
    float age = 0.f;   ///< seconds since emission
    float lifetime = 0.f;
    float size = 1.f;
    Color color = Color::white;
  };

  struct EmissionModule {
    bool enabled = true;
    float rateOverTime = 10.f;  ///< particles per second while playing; < 0 counts as 0
  };

  enum class StopBehavior { kStopEmitting, kStopEmittingAndClear };

  ParticleSystem();

  /// Seconds of one emission cycle; must be positive to play.
  float duration = 5.f;
  /// Cycles repeat; otherwise emission ends after `duration`.
  bool loop = true;
  /// Starts playing on the first frame after the object becomes active, unless cleared before.
  bool playOnAwake = true;
  float startLifetime = 5.f;  ///< seconds
  float startSpeed = 5.f;     ///< world units per second
  float startSize = 1.f;      ///< world units
  Color startColor = Color::white;
  /// Multiples of 9.81 units/s^2, pulling down.
  float gravityModifier = 0.f;
  /// Half-angle in degrees of the emission cone around the transform's forward; 0 is a beam.
  float shapeAngle = 25.f;
  /// Emission waits while this many particles live.
  int maxParticles = 1000;
  /// Seconds of its own motion a particle is drawn along, as a streak (rain); 0 draws each one
  /// as a round spot of its size.
  float streakSeconds = 0.f;
  EmissionModule emission;

  /// Starts (or resumes after Pause) emitting.
  void Play();
  void Stop(StopBehavior behavior = StopBehavior::kStopEmitting);
  void Pause();
  /// Removes every live particle; the play state is unchanged.
  void Clear();
  /// Emits `count` particles at once, in any state, ignoring emission settings but not
  /// maxParticles.
  void Emit(int count);
  /// Advances by `deltaTime` seconds: what the simulation does each frame.
  void Simulate(float deltaTime);
  /// Restarts this system's random sequence (particles of two systems with the same seed and
  /// settings match).
  void SetRandomSeed(uint64_t seed) { random_.Seed(seed); }

  bool isPlaying() const { return state_ == State::kPlaying || state_ == State::kStopping; }
  bool isEmitting() const { return state_ == State::kPlaying; }
  bool isPaused() const { return state_ == State::kPaused; }
  bool isStopped() const { return state_ == State::kStopped; }
  /// Seconds into the current cycle.
  float time() const { return time_; }
  int particleCount() const { return static_cast<int>(particles_.size()); }
  const std::vector<Particle>& particles() const { return particles_; }

 protected:
  void OnEngineActivate() override;
  void OnEngineDeactivate() override;

 private:
  friend class ParticleSimulation;
  enum class State { kStopped, kPlaying, kStopping, kPaused };

  void Step(float deltaTime);
  void EmitOne();

  State state_ = State::kStopped;
  State stateBeforePause_ = State::kStopped;
  float time_ = 0.f;
  double emitDebt_ = 0.0;  // particles owed to rateOverTime, carried between frames
  bool awakePending_ = false;
  std::vector<Particle> particles_;
  Random random_;  // own stream: emission never shifts the game's random sequence
};

}  // namespace engine
