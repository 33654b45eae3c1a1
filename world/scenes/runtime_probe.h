#pragma once

#include <cstdint>

#include "engine/core/behaviour.h"

namespace world {

/// Counts what the runtime did for it: frames, physics steps, one-second heartbeats and a
/// routine's waits. The headless program prints these figures.
class RuntimeProbe : public engine::Behaviour {
 public:
  void Start() override;
  void FixedUpdate() override { ++fixedSteps; }
  void Update() override { ++frames; }

  int64_t frames = 0;
  int64_t fixedSteps = 0;
  int heartbeats = 0;
  int routineWakes = 0;

 private:
  engine::Routine WakeEveryHalfSecond();
};

}  // namespace world
