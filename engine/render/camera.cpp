/*
 * Builds a camera's matrices from its transform and clip settings, and converts points between
 * world, viewport and screen space. The setters check the ranges that the matrix and ray code
 * relies on. World and screen points convert through viewport space, with the shape of the view
 * taken from pixelRect(). Nothing is cached, so each call sees the current transform and Screen
 * size. Activation adds the camera to VisibilitySystem, whose list main() and allCameras() search.
 */
#include "engine/render/camera.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/transform.h"
#include "engine/math/mathf.h"
#include "engine/render/screen.h"
#include "engine/render/visibility_system.h"

namespace engine {

// [SECTION] Settings

void Camera::SetFieldOfView(float degrees) {
  // The range test is negated as a whole so that NaN, which fails both comparisons, also meets the
  // failure condition.
  ENGINE_FAIL_COND_MSG(!(degrees > 0.f && degrees < 180.f), "Camera",
                       "fieldOfView must be in (0, 180) degrees, got " + std::to_string(degrees));
  fieldOfView_ = degrees;
}

void Camera::SetNearClipPlane(float distance) {
  // Checked against the current far plane, so order matters when both move: going from 0.3..1000
  // to 2000..5000 needs the far plane set first.
  ENGINE_FAIL_COND_MSG(
      !(distance > 0.f && distance < farClipPlane_), "Camera",
      "nearClipPlane must be in (0, farClipPlane), got " + std::to_string(distance));
  nearClipPlane_ = distance;
}

void Camera::SetFarClipPlane(float distance) {
  ENGINE_FAIL_COND_MSG(
      !(distance > nearClipPlane_ && std::isfinite(distance)), "Camera",
      "farClipPlane must be finite and beyond nearClipPlane, got " + std::to_string(distance));
  farClipPlane_ = distance;
}

void Camera::SetOrthographicSize(float halfHeight) {
  ENGINE_FAIL_COND_MSG(!(halfHeight > 0.f && std::isfinite(halfHeight)), "Camera",
                       "orthographicSize must be positive, got " + std::to_string(halfHeight));
  orthographicSize_ = halfHeight;
}

void Camera::SetRect(const Rect& viewport) {
  // Clips the edges, not the size: x from -0.5 to 0.5 becomes 0 to 0.5. A rect wholly outside ends
  // with a max at or below its min and fails the check.
  const float xMin = std::max(viewport.xMin(), 0.f);
  const float yMin = std::max(viewport.yMin(), 0.f);
  const float xMax = std::min(viewport.xMax(), 1.f);
  const float yMax = std::min(viewport.yMax(), 1.f);
  ENGINE_FAIL_COND_MSG(!(xMax > xMin && yMax > yMin), "Camera",
                       "rect must overlap the unit square");
  rect_ = Rect::MinMaxRect(xMin, yMin, xMax, yMax);
}

// [SECTION] Look-ups

Camera* Camera::main() {
  if (!Runtime::Exists()) return nullptr;
  const auto* system = Runtime::Get().GetSystem<VisibilitySystem>();
  if (!system) return nullptr;
  for (Camera* camera : system->cameras()) {
    if (camera->enabled_ && camera->CompareTag("MainCamera")) return camera;
  }
  return nullptr;
}

std::vector<Camera*> Camera::allCameras() {
  std::vector<Camera*> out;
  if (!Runtime::Exists()) return out;
  const auto* system = Runtime::Get().GetSystem<VisibilitySystem>();
  if (!system) return out;
  for (Camera* camera : system->cameras()) {
    if (camera->enabled_) out.push_back(camera);
  }
  // Stable, so cameras of equal depth stay in the order of the system's list.
  std::stable_sort(out.begin(), out.end(),
                   [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
  return out;
}

void Camera::OnEngineActivate() { Runtime::Get().System<VisibilitySystem>().Add(*this); }

void Camera::OnEngineDeactivate() {
  if (!Runtime::Exists()) return;
  if (auto* system = Runtime::Get().GetSystem<VisibilitySystem>()) system->Remove(*this);
}

// [SECTION] Matrices

Rect Camera::pixelRect() const {
  const float w = static_cast<float>(Screen::width());
  const float h = static_cast<float>(Screen::height());
  return {rect_.x * w, rect_.y * h, rect_.width * w, rect_.height * h};
}

float Camera::aspect() const {
  const Rect pixels = pixelRect();
  return pixels.height > 0.f ? pixels.width / pixels.height : 1.f;
}

// Unit scale keeps the transform's own scale out. The Z flip turns view space, which looks down
// -Z, into the transform's +Z forward.
Matrix4x4 Camera::cameraToWorldMatrix() const {
  const Transform& t = transform();
  return Matrix4x4::TRS(t.position(), t.rotation(), Vector3::one) *
         Matrix4x4::Scale({1.f, 1.f, -1.f});
}

// The flip is its own inverse, so applying it after the inverted rigid part undoes
// cameraToWorldMatrix(). A point 5 units ahead gets view z -5.
Matrix4x4 Camera::worldToCameraMatrix() const {
  const Transform& t = transform();
  return Matrix4x4::Scale({1.f, 1.f, -1.f}) *
         Matrix4x4::TRS(t.position(), t.rotation(), Vector3::one).inverse();
}

Matrix4x4 Camera::projectionMatrix() const {
  if (!orthographic) {
    return Matrix4x4::Perspective(fieldOfView_, aspect(), nearClipPlane_, farClipPlane_);
  }
  // Size 5 with aspect 2 spans -10 to 10 across and -5 to 5 up.
  const float halfWidth = orthographicSize_ * aspect();
  return Matrix4x4::Ortho(-halfWidth, halfWidth, -orthographicSize_, orthographicSize_,
                          nearClipPlane_, farClipPlane_);
}

Frustum Camera::CalculateFrustum() const {
  return Frustum::FromMatrix(projectionMatrix() * worldToCameraMatrix());
}

float Camera::HalfHeightAt(float distance) const {
  if (orthographic) return orthographicSize_;
  // Half the angle gives half the height: 60 degrees at distance 10 is 10 * tan(30), about 5.77.
  return distance * std::tan(fieldOfView_ * 0.5f * Mathf::Deg2Rad);
}

// [SECTION] Projections

Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
  const Vector3 view = worldToCameraMatrix().MultiplyPoint3x4(world);
  const Vector4 clip = projectionMatrix() * Vector4(view, 1.f);
  float w = clip.w;
  // A point on the camera plane projects to infinity; keep the sign of the direction.
  constexpr float kTiny = 1e-7f;
  if (std::fabs(w) < kTiny) w = kTiny;
  // Maps -1..1 to 0..1. z is the view distance, not the projected depth, because
  // ViewportToWorldPoint() needs it to rebuild the point.
  return {clip.x / w * 0.5f + 0.5f, clip.y / w * 0.5f + 0.5f, -view.z};
}

Vector3 Camera::ViewportToWorldPoint(Vector3 viewport) const {
  const float halfHeight = HalfHeightAt(viewport.z);
  const float halfWidth = halfHeight * aspect();
  // These are the transform's axes, where forward is +Z, so z keeps its sign here.
  const Vector3 local((viewport.x * 2.f - 1.f) * halfWidth, (viewport.y * 2.f - 1.f) * halfHeight,
                      viewport.z);
  const Transform& t = transform();
  return t.position() + t.rotation() * local;
}

Vector3 Camera::ViewportToScreenPoint(Vector3 viewport) const {
  const Rect pixels = pixelRect();
  return {pixels.x + viewport.x * pixels.width, pixels.y + viewport.y * pixels.height, viewport.z};
}

Vector3 Camera::ScreenToViewportPoint(Vector3 screen) const {
  const Rect pixels = pixelRect();
  // An empty rect divides by 1 instead of 0, which keeps the result finite.
  const float w = pixels.width > 0.f ? pixels.width : 1.f;
  const float h = pixels.height > 0.f ? pixels.height : 1.f;
  return {(screen.x - pixels.x) / w, (screen.y - pixels.y) / h, screen.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
  return ViewportToScreenPoint(WorldToViewportPoint(world));
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
  return ViewportToWorldPoint(ScreenToViewportPoint(screen));
}

Ray Camera::ViewportPointToRay(Vector3 viewport) const {
  // The near plane is kept above 0, so for a perspective camera this point differs from the camera
  // position and the subtraction below gives a usable direction.
  const Vector3 onNear = ViewportToWorldPoint({viewport.x, viewport.y, nearClipPlane_});
  if (orthographic) return Ray(onNear, transform().forward());
  return Ray(onNear, onNear - transform().position());
}

Ray Camera::ScreenPointToRay(Vector3 screen) const {
  return ViewportPointToRay(ScreenToViewportPoint(screen));
}

}  // namespace engine
