#pragma once

#include "engine/core/behaviour.h"

namespace game {

/// Tumbles its object: about its own right axis, then about its own up axis.
class Rotator : public engine::Behaviour {
 public:
  float rightSpeed = 10.f;  // degrees per second
  float upSpeed = 10.f;     // degrees per second

  void Update() override;
};

}  // namespace game
