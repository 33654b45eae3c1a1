#pragma once

#include "engine/core/behaviour.h"

namespace game {

/// Pulses its object between 0.9 and 1.1 of its size, a quarter second each way, while
/// enabled; each start begins again from 0.9.
class ScaleInOut : public engine::Behaviour {
 public:
  static constexpr float kSmall = 0.9f;
  static constexpr float kLarge = 1.1f;
  static constexpr float kHalfSeconds = 0.25f;

  void OnEnable() override { StartAnimation(); }
  void OnDisable() override { StopAnimation(); }

  void StartAnimation();
  void StopAnimation();
};

}  // namespace game
