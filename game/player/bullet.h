#pragma once

#include "engine/core/behaviour.h"

namespace game {

/// A small projectile that flies straight along its own forward axis and is gone after two
/// seconds of real time.
class Bullet : public engine::Behaviour {
 public:
  static constexpr float kLifetime = 2.f;  // real seconds
  static constexpr float kSpeed = 0.8f;    // world units per second

  /// Real time at creation.
  float startTime = 0.f;

  void Awake() override;
  void Update() override;
};

}  // namespace game
