/*
 * Places the camera each frame at its start position plus an eased distance along its local
 * forward. Start has to record that position first: Update works from it and not from the current
 * place, so offsets do not add up from frame to frame.
 */
#include "game/player/camera_zoom.h"

#include "engine/math/mathf.h"
#include "engine/time/time.h"

namespace game {

void CameraZoom::Start() {
  defaultLocalPosition_ = transform().localPosition();
  currentZoom_ = zoom;
}

engine::Vector3 CameraZoom::LocalForward() const {
  return transform().localRotation() * engine::Vector3::forward;
}

engine::Vector3 CameraZoom::ToWorld(engine::Vector3 local) const {
  engine::Transform* parent = transform().parent();
  return parent ? parent->TransformPoint(local) : local;
}

void CameraZoom::Update() {
  // The clamp is written back to the public field, so a requested -20 becomes -10 and stays so.
  zoom = engine::Mathf::Clamp(zoom, zoomMin, zoomMax);
  const engine::Vector3 localForward = LocalForward();
  float wantedZoom = zoom;
  if (engine::Transform* from = origin.Get()) {
    const engine::Vector3 wanted = ToWorld(defaultLocalPosition_ + localForward * zoom);
    engine::RaycastHit hit;
    if (engine::Physics::Linecast(from->position(), wanted, hit, obstacleLayers)) {
      const engine::Vector3 clear = hit.point + transform().forward();
      wantedZoom = (clear - ToWorld(defaultLocalPosition_)).magnitude();
    }
  }
  // The distance measured from an obstacle can fall outside the limits, so it is clamped as well.
  wantedZoom = engine::Mathf::Clamp(wantedZoom, zoomMin, zoomMax);

  // A smaller value is further back and is eased. With `smoothZoomIn` off, going from -5 to -1
  // happens in one frame, and the velocity is zeroed so that the next easing does not start with
  // old speed.
  if (smoothZoomIn || wantedZoom <= currentZoom_) {
    currentZoom_ = engine::Mathf::SmoothDamp(currentZoom_, wantedZoom, zoomVelocity_, seekTime,
                                             engine::Mathf::Infinity, engine::Time::deltaTime());
  } else {
    currentZoom_ = wantedZoom;
    zoomVelocity_ = 0.f;
  }
  transform().SetLocalPosition(defaultLocalPosition_ + localForward * currentZoom_);
}

}  // namespace game
