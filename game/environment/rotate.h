#pragma once

#include "engine/core/behaviour.h"

namespace game {

/// Spins its object about its own up axis.
class Rotate : public engine::Behaviour {
 public:
  int speed = 35;  // degrees per second

  void Update() override;
};

}  // namespace game
