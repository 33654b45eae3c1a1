#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/math/vector3.h"
#include "engine/physics/physics.h"

namespace game {

/// Moves the camera along its own forward from its start place, by `zoom`, and pulls it in
/// front of anything between `origin` and that place.
class CameraZoom : public engine::Behaviour {
 public:
  /// What the camera looks from; the line from it to the camera is kept clear.
  engine::Ref<engine::Transform> origin;
  /// World units along the camera's forward from its start place (negative: further back).
  float zoom = -2.f;
  float zoomMin = -10.f;
  float zoomMax = 1.f;
  /// Pulls in smoothly too; otherwise only moving back is smoothed.
  bool smoothZoomIn = false;
  /// Seconds the smoothing takes, roughly.
  float seekTime = 1.f;
  int obstacleLayers = engine::Physics::kAllLayers;

  float currentZoom() const { return currentZoom_; }

  void Start() override;
  void Update() override;

 private:
  /// The camera's forward in its parent's frame.
  engine::Vector3 LocalForward() const;
  engine::Vector3 ToWorld(engine::Vector3 local) const;

  engine::Vector3 defaultLocalPosition_;
  float currentZoom_ = 0.f;
  float zoomVelocity_ = 0.f;  // world units per second, kept by the smoothing
};

}  // namespace game
