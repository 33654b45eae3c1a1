#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/math/color.h"
#include "engine/math/matrix4x4.h"
#include "engine/math/ray.h"
#include "engine/math/rect.h"
#include "engine/math/vector3.h"
#include "engine/render/frustum.h"

namespace engine {

/// A view into the world. Looks along its transform's forward (+Z) with +Y up; the transform's
/// scale is ignored.
///
/// Coordinate spaces: viewport (0, 0) is the bottom-left and (1, 1) the top-right of the
/// camera's rect; screen points are pixels from the bottom-left of the Screen; in both, z is
/// the distance in world units in front of the camera plane.
class Camera final : public Component {
 public:
  /// Cameras draw in ascending depth, so a higher one draws on top.
  float depth = 0.f;
  bool orthographic = false;
  /// Layers this camera draws and sees (bit n = layer n).
  int cullingMask = ~0;
  Color backgroundColor = {0.19f, 0.3f, 0.47f, 1.f};

  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled) { enabled_ = enabled; }

  /// Vertical, in degrees, in (0, 180).
  float fieldOfView() const { return fieldOfView_; }
  void SetFieldOfView(float degrees);
  /// World units in front of the camera; 0 < near < far.
  float nearClipPlane() const { return nearClipPlane_; }
  float farClipPlane() const { return farClipPlane_; }
  void SetNearClipPlane(float distance);
  void SetFarClipPlane(float distance);
  /// Half the view height in world units, for orthographic cameras; > 0.
  float orthographicSize() const { return orthographicSize_; }
  void SetOrthographicSize(float halfHeight);
  /// Normalised part of the screen drawn into; clipped to [0, 1] x [0, 1].
  const Rect& rect() const { return rect_; }
  void SetRect(const Rect& viewport);

  /// The first enabled camera on an active object tagged "MainCamera"; null when none.
  static Camera* main();
  /// Enabled cameras on active objects, in ascending depth (ties keep creation order).
  static std::vector<Camera*> allCameras();

  /// rect() in pixels of the Screen.
  Rect pixelRect() const;
  float pixelWidth() const { return pixelRect().width; }
  float pixelHeight() const { return pixelRect().height; }
  /// Width over height of the pixel rect (1 when it is empty).
  float aspect() const;

  /// World to view space: right-handed, looking down -Z.
  Matrix4x4 worldToCameraMatrix() const;
  Matrix4x4 cameraToWorldMatrix() const;
  /// View space to OpenGL clip space.
  Matrix4x4 projectionMatrix() const;
  /// The current view volume in world space.
  Frustum CalculateFrustum() const;

  Vector3 WorldToViewportPoint(Vector3 world) const;
  Vector3 ViewportToWorldPoint(Vector3 viewport) const;
  Vector3 WorldToScreenPoint(Vector3 world) const;
  Vector3 ScreenToWorldPoint(Vector3 screen) const;
  Vector3 ScreenToViewportPoint(Vector3 screen) const;
  Vector3 ViewportToScreenPoint(Vector3 viewport) const;
  /// From the near plane through the point (the z of the point is ignored); the direction is
  /// unit length.
  Ray ViewportPointToRay(Vector3 viewport) const;
  Ray ScreenPointToRay(Vector3 screen) const;

 protected:
  void OnEngineActivate() override;
  void OnEngineDeactivate() override;

 private:
  /// Half extents of the view at `distance` in front of the camera.
  float HalfHeightAt(float distance) const;

  bool enabled_ = true;
  float fieldOfView_ = 60.f;
  float nearClipPlane_ = 0.3f;
  float farClipPlane_ = 1000.f;
  float orthographicSize_ = 5.f;
  Rect rect_{0.f, 0.f, 1.f, 1.f};
};

}  // namespace engine
