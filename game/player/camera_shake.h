#pragma once

#include "engine/core/behaviour.h"
#include "engine/math/vector3.h"

namespace game {

/// A short shake of the view when the cat is hurt. It moves the camera across its own view
/// (right and up) and never turns it, so the stick's directions, which follow the camera's
/// heading, stay put. The offset is a fixed wobble that dies away: two shakes of the same age
/// are alike. The follow camera on the same object adds the offset; nothing else changes.
class CameraShake : public engine::Behaviour {
 public:
  float seconds = 0.3f;     ///< game seconds from the hit to still
  float amplitude = 0.12f;  ///< world units at the hit
  float frequency = 22.f;   ///< wobbles per second

  /// Starts a shake, or starts a running one over.
  void Begin() { left_ = seconds; }
  bool isShaking() const { return left_ > 0.f; }

  /// Ages the shake by `dt` game seconds; the offset to add to the camera's rest position
  /// (world units), zero once it has died away.
  engine::Vector3 Step(float dt);

  void Awake() override;
  void OnDestroy() override;

 private:
  float left_ = 0.f;
};

}  // namespace game
