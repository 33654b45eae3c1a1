#pragma once

#include "engine/core/behaviour.h"

namespace game {

/// Drifts its object gently round where it is, each axis on a sine of its own phase.
class RandomPosition : public engine::Behaviour {
 public:
  // Amplitudes per axis; each phase is drawn from [0, its amplitude] at start.
  float x = 1.f;
  float y = 2.f;
  float z = 3.f;

  void Start() override;
  void Update() override;

 private:
  float phaseX_ = 0.f;
  float phaseY_ = 0.f;
  float phaseZ_ = 0.f;
  float startTime_ = 0.f;  // game seconds
};

}  // namespace game
