/*
 * Runs an emitter's play states and flies its particles. Activation registers the system with
 * ParticleSimulation and leaves a start pending, which the first Step acts on. Each Step then ages
 * and moves the live particles, turns elapsed time into whole new ones through emitDebt_, and
 * advances the cycle clock. Play, Stop and Pause mostly set state that the next Step reads.
 */
#include "engine/render/particle_system.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/transform.h"
#include "engine/math/mathf.h"
#include "engine/math/quaternion.h"
#include "engine/render/particle_simulation.h"

namespace engine {
namespace {

constexpr float kGravity = 9.81f;  // units/s^2

// Each emitter's sequence is its own, numbered by creation in its runtime (the generator runs the
// number through splitmix64, so neighbouring numbers give unrelated sequences).
uint64_t OwnEmitterSeed() {
  return Runtime::Exists() ? Runtime::Get().System<ParticleSimulation>().NextEmitterSeed() : 1u;
}

}  // namespace

ParticleSystem::ParticleSystem() : random_(OwnEmitterSeed()) {}

void ParticleSystem::OnEngineActivate() {
  Runtime::Get().System<ParticleSimulation>().Add(*this);
  // Playing waits for the next Step, so code that runs before it can still change playOnAwake;
  // Play, Stop or Pause called in between cancels the pending start.
  awakePending_ = true;
}

void ParticleSystem::OnEngineDeactivate() {
  // An inactive emitter shows nothing; it plays afresh when reactivated (if it plays on awake).
  Stop(StopBehavior::kStopEmittingAndClear);
  awakePending_ = false;
  if (!Runtime::Exists()) return;
  if (auto* simulation = Runtime::Get().GetSystem<ParticleSimulation>()) simulation->Remove(*this);
}

void ParticleSystem::Play() {
  ENGINE_FAIL_COND_MSG(!(duration > 0.f), "ParticleSystem",
                       "duration must be positive to play, got " + std::to_string(duration));
  awakePending_ = false;
  if (state_ == State::kPlaying) return;
  // Only a pause taken while emitting resumes with its clock and debt. One taken while stopping or
  // stopped starts a new cycle.
  const bool resume = state_ == State::kPaused && stateBeforePause_ == State::kPlaying;
  if (!resume) {
    time_ = 0.f;
    emitDebt_ = 0.0;
  }
  state_ = State::kPlaying;
}

void ParticleSystem::Stop(StopBehavior behavior) {
  awakePending_ = false;
  if (behavior == StopBehavior::kStopEmittingAndClear) particles_.clear();
  // Live particles keep the system in kStopping until Step finds the last one gone. This also
  // unfreezes a paused system.
  state_ = particles_.empty() ? State::kStopped : State::kStopping;
  time_ = 0.f;
  emitDebt_ = 0.0;
}

void ParticleSystem::Pause() {
  awakePending_ = false;
  // A second Pause must not store kPaused as the earlier state, or Play would restart the cycle
  // instead of resuming.
  if (state_ == State::kPaused) return;
  stateBeforePause_ = state_;
  state_ = State::kPaused;
}

void ParticleSystem::Clear() {
  particles_.clear();
  if (state_ == State::kStopping) state_ = State::kStopped;
}

void ParticleSystem::Emit(int count) {
  ENGINE_FAIL_COND_MSG(count < 0, "ParticleSystem",
                       "Emit count must not be negative, got " + std::to_string(count));
  for (int i = 0; i < count && particleCount() < maxParticles; ++i) EmitOne();
}

void ParticleSystem::EmitOne() {
  // Uniform over the spherical cap of the cone.
  const float cosHalfAngle = std::cos(Mathf::Clamp(shapeAngle, 0.f, 180.f) * Mathf::Deg2Rad);
  // Equal steps of the cosine cover equal areas of the sphere, whereas drawing the angle itself
  // evenly would crowd the axis. A shapeAngle of 60 draws from 0.5 to 1.
  const float cosTheta = random_.Range(cosHalfAngle, 1.f);
  const float sinTheta = std::sqrt(std::max(0.f, 1.f - cosTheta * cosTheta));
  const float phi = random_.Range(0.f, 2.f * Mathf::PI);
  const Vector3 local(sinTheta * std::cos(phi), sinTheta * std::sin(phi), cosTheta);
  const Transform& t = transform();
  Particle p;
  p.position = t.position();
  p.velocity = (t.rotation() * local) * startSpeed;
  p.lifetime = startLifetime;
  p.size = startSize;
  p.color = startColor;
  particles_.push_back(p);
}

void ParticleSystem::Simulate(float deltaTime) { Step(deltaTime); }

void ParticleSystem::Step(float dt) {
  if (awakePending_) {
    awakePending_ = false;
    if (playOnAwake) Play();
  }
  // The pending start above is handled first, so even a step of zero length uses it up.
  if (state_ == State::kPaused || dt <= 0.f) return;

  const Vector3 fall = Vector3::down * (kGravity * gravityModifier * dt);
  size_t kept = 0;
  for (Particle& p : particles_) {
    p.age += dt;
    if (p.age >= p.lifetime) continue;
    p.velocity += fall;
    p.position += p.velocity * dt;
    // Survivors are packed to the front in order; kept never passes the particle being read, so
    // nothing unread is overwritten.
    particles_[kept++] = p;
  }
  particles_.resize(kept);

  if (state_ == State::kPlaying) {
    // Without a loop, only the part of this frame inside the cycle emits.
    const float emitting = loop ? dt : Mathf::Clamp(duration - time_, 0.f, dt);
    if (emission.enabled) {
      // At 10 per second and steps of 0.016 s the debt grows by 0.16, so the seventh step reaches
      // 1.12, emits one and carries 0.12.
      emitDebt_ += static_cast<double>(std::max(emission.rateOverTime, 0.f)) * emitting;
      // The tolerance keeps ten steps of 0.1 particles from coming out as 0.999... of one.
      const auto owed = static_cast<int>(std::floor(emitDebt_ + 1e-6));
      // The whole count is paid off even when maxParticles cuts Emit short, so a full emitter
      // builds up no backlog to burst out later.
      emitDebt_ -= owed;
      Emit(owed);
    }
    time_ += dt;
    if (loop) {
      if (duration > 0.f) time_ = std::fmod(time_, duration);
    } else if (time_ >= duration) {
      time_ = duration;
      state_ = State::kStopping;
    }
  }
  if (state_ == State::kStopping && particles_.empty()) state_ = State::kStopped;
}

}  // namespace engine
