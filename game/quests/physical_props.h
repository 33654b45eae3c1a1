#pragma once

#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"
#include "engine/time/routine.h"

namespace game {

/// Keeps a stack of props asleep until something hits it hard enough or the cat touches it,
/// then lets it fall (pushing it away from the cat) and, with resetPlacement, puts it back where
/// it stood once the camera has gone far away.
class WakeOnTouch : public engine::Behaviour {
 public:
  static constexpr float kResetUpdateStart = 15.f;    // seconds after waking
  static constexpr float kResetUpdateInterval = 1.f;  // seconds between later checks
  static constexpr float kResetHeading = -1.f;        // cosine; -1: only straight behind
  static constexpr float kResetDistanceSq = 900.f;    // 30 units

  bool activateChildren = true;
  float minForce = 5.f;  // contact speed, units per second, that wakes it without the cat
  float playerPushPower = 10.f;
  float playerTorquePower = 10.f;
  bool resetPlacement = false;

  bool activated() const { return activated_; }

  void Wake(engine::Vector3 from) { Wake(from, false); }
  void Wake(engine::Vector3 from, bool addForce);
  void DoResetPlacement();

  void OnEnable() override;
  void OnCollisionEnter(const engine::Collision& collision) override;

 private:
  engine::Routine ResetWatch();

  bool activated_ = false;
  engine::Vector3 originalPosition;
  engine::Quaternion originalRotation;
};

/// A broken-off piece that goes once no camera sees it.
class BreakableFragment : public engine::Behaviour {
 public:
  void OnBecameInvisible() override;
};

/// A pot that shatters when the cat knocks into it or something hits it at `minForce` or faster:
/// its whole model and its collider go, and its fragments (inactive children, each a body with a
/// BreakableFragment) fly apart from the blow and lie until no camera sees them. Once.
class Breakable : public engine::Behaviour {
 public:
  float minForce = 5.f;    // contact speed, units per second, that breaks it without the cat
  float burstSpeed = 3.f;  // units per second given to each fragment, outward and up
  engine::Ref<engine::GameObject> whole;
  std::vector<engine::Ref<engine::GameObject>> fragments;

  bool broken() const { return broken_; }
  /// Shatters it, the blow coming from `from`.
  void Break(engine::Vector3 from);

  void OnCollisionEnter(const engine::Collision& collision) override;

 private:
  bool broken_ = false;
};

/// Plays the sound source on its object when the cat bumps into it.
class PlaySoundOnHit : public engine::Behaviour {
 public:
  void OnCollisionEnter(const engine::Collision& collision) override;
};

}  // namespace game
