/*
 * Checks the camera's conversions between world, viewport and screen space, and the frustum,
 * projection, ordering and settings that go with them. The expected numbers rest on the defaults
 * the last test confirms: a width of 1280 pixels, a field of view of 60 degrees, a near plane at
 * 0.3 and a far plane at 1000. Some results are worked out from plain geometry, others by sending
 * a point through one conversion and back through its inverse. In viewport and screen points z is
 * the depth in front of the camera, in world units.
 */
#include "engine/render/camera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/templates.h"
#include "engine/math/mathf.h"
#include "engine/render/screen.h"
#include "tests/engine/math/math_expect.h"
#include "tests/support/harness.h"
#include "tests/support/log_capture.h"

namespace {

using engine::Camera;
using engine::GameObject;
using engine::Quaternion;
using engine::Rect;
using engine::Vector3;
using engine::test::Near;

class CameraTest : public ::testing::Test {
 protected:
  Camera& MakeCamera(const std::string& name, Vector3 position = Vector3::zero,
                     Quaternion rotation = Quaternion::identity) {
    GameObject& go = GameObject::Create(name);
    go.transform().SetPosition(position);
    go.transform().SetRotation(rotation);
    return go.AddComponent<Camera>();
  }

  testing_support::Harness h;
};

TEST_F(CameraTest, AxesMapToTheScreenAsSeenFromBehindTheCamera) {
  Camera& camera = MakeCamera("cam");
  // A point on the axis lands in the middle of the screen, 1280 / 2 and 720 / 2, and keeps its
  // depth of 10.
  EXPECT_TRUE(Near(camera.WorldToScreenPoint({0.f, 0.f, 10.f}), {640.f, 360.f, 10.f}, 1e-3f));
  const Vector3 right = camera.WorldToViewportPoint({1.f, 0.f, 10.f});
  const Vector3 up = camera.WorldToViewportPoint({0.f, 1.f, 10.f});
  EXPECT_GT(right.x, 0.5f) << "+X is to the right";
  EXPECT_NEAR(right.y, 0.5f, 1e-5f);
  EXPECT_GT(up.y, 0.5f) << "+Y is up";
  EXPECT_NEAR(up.x, 0.5f, 1e-5f);

  // The top edge of the view at distance d is d * tan(fov / 2) above the axis.
  const float top = 10.f * std::tan(30.f * engine::Mathf::Deg2Rad);
  EXPECT_TRUE(Near(camera.ViewportToWorldPoint({0.5f, 1.f, 10.f}), {0.f, top, 10.f}, 1e-4f));
  // The field of view is vertical, so the right edge is the top edge times the aspect: 5.774 *
  // 1280 / 720 = 10.264.
  EXPECT_TRUE(Near(camera.ViewportToWorldPoint({1.f, 0.5f, 10.f}),
                   {top * 1280.f / 720.f, 0.f, 10.f}, 1e-4f));
}

TEST_F(CameraTest, ScreenAndViewportRoundTripAtTheSameDepth) {
  // The points are in the camera's own space. The third lies just outside the perspective view,
  // whose half width at depth 60 is 60 * tan(30) * 640 / 576 = 38.5, so the conversions must work
  // without clipping.
  const Vector3 points[] = {
      {0.f, 0.f, 10.f}, {3.f, -2.f, 25.f}, {-40.f, 12.f, 60.f}, {1.f, 1.f, 0.5f}};
  for (bool orthographic : {false, true}) {
    Camera& camera = MakeCamera("cam", {10.f, 5.f, -3.f}, Quaternion::Euler(20.f, -35.f, 10.f));
    camera.orthographic = orthographic;
    // An off-centre part of the screen, because with the full rectangle a forgotten offset or
    // scale would go unnoticed.
    camera.SetRect(Rect(0.25f, 0.1f, 0.5f, 0.8f));
    for (Vector3 local : points) {
      const Vector3 world = camera.transform().TransformPoint(local);
      const Vector3 screen = camera.WorldToScreenPoint(world);
      EXPECT_NEAR(screen.z, local.z, 1e-3f) << "z is the depth in front of the camera";
      EXPECT_TRUE(Near(camera.ScreenToWorldPoint(screen), world, 1e-3f))
          << (orthographic ? "orthographic " : "perspective ") << local.x << "," << local.y;
      const Vector3 viewport = camera.WorldToViewportPoint(world);
      EXPECT_TRUE(Near(camera.ViewportToWorldPoint(viewport), world, 1e-3f));
      EXPECT_TRUE(Near(camera.ScreenToViewportPoint(screen), viewport, 1e-4f));
    }
    // Removed at once, so the second pass does not run beside the first pass's camera.
    engine::DestroyImmediate(camera.gameObject());
  }
}

TEST_F(CameraTest, ViewportCentreRayIsTheForward) {
  Camera& camera = MakeCamera("cam", {1.f, 2.f, 3.f}, Quaternion::Euler(10.f, 70.f, 0.f));
  // The depth of 123 is there to be ignored: neither the direction nor the origin expected below
  // depends on it.
  const engine::Ray ray = camera.ViewportPointToRay({0.5f, 0.5f, 123.f});
  EXPECT_TRUE(Near(ray.direction, camera.transform().forward()));
  // The ray starts on the near plane and not at the camera's position.
  EXPECT_TRUE(Near(ray.origin, camera.transform().position() +
                                   camera.transform().forward() * camera.nearClipPlane()));

  // A ray through any pixel passes through that pixel at every depth.
  const Vector3 pixel(100.f, 650.f, 0.f);
  const engine::Ray through = camera.ScreenPointToRay(pixel);
  const Vector3 far = camera.ScreenToWorldPoint({pixel.x, pixel.y, 50.f});
  EXPECT_TRUE(Near((far - through.origin).normalized(), through.direction));

  // The same pixel, far from the centre, now has to give the forward direction, since orthographic
  // rays are parallel and differ just in their origin.
  camera.orthographic = true;
  const engine::Ray parallel = camera.ScreenPointToRay(pixel);
  EXPECT_TRUE(Near(parallel.direction, camera.transform().forward()));
}

TEST_F(CameraTest, FrustumPlanesPassThroughTheViewCorners) {
  Camera& camera = MakeCamera("cam", {0.f, 1.f, 0.f}, Quaternion::Euler(0.f, 45.f, 0.f));
  // Brought closer so that the far entry of the table, at depth 200, lies exactly on the far
  // plane.
  camera.SetFarClipPlane(200.f);
  const engine::Frustum frustum = camera.CalculateFrustum();
  using F = engine::Frustum;
  struct Corner {
    Vector3 viewport;
    F::Side a;
    F::Side b;
  };
  // Each point lies on the two planes named with it. The near and far entries sit in the middle of
  // the view and touch one plane, so they name it twice.
  const Corner corners[] = {
      {{0.f, 0.f, 50.f}, F::kLeft, F::kBottom},
      {{1.f, 1.f, 50.f}, F::kRight, F::kTop},
      {{0.5f, 0.5f, 0.3f}, F::kNear, F::kNear},
      {{0.5f, 0.5f, 200.f}, F::kFar, F::kFar},
  };
  for (const Corner& c : corners) {
    const Vector3 world = camera.ViewportToWorldPoint(c.viewport);
    EXPECT_NEAR(frustum.plane(c.a).GetDistanceToPoint(world), 0.f, 1e-2f);
    EXPECT_NEAR(frustum.plane(c.b).GetDistanceToPoint(world), 0.f, 1e-2f);
  }
  EXPECT_TRUE(frustum.Contains(camera.ViewportToWorldPoint({0.3f, 0.6f, 20.f})));
  EXPECT_FALSE(frustum.Contains(camera.ViewportToWorldPoint({1.1f, 0.5f, 20.f})));
}

TEST_F(CameraTest, ProjectionMapsTheClipPlanesToTheClipSpaceDepthRange) {
  Camera& camera = MakeCamera("cam", {4.f, 0.f, 4.f}, Quaternion::Euler(0.f, 180.f, 0.f));
  // The product applies from right to left: first world to camera, then the projection.
  const engine::Matrix4x4 worldToClip = camera.projectionMatrix() * camera.worldToCameraMatrix();
  const Vector3 nearCentre = camera.ViewportToWorldPoint({0.5f, 0.5f, camera.nearClipPlane()});
  const Vector3 farCentre = camera.ViewportToWorldPoint({0.5f, 0.5f, camera.farClipPlane()});
  // After the division by w, depth runs from -1 at the near plane to 1 at the far one, the range
  // OpenGL uses by default.
  EXPECT_NEAR(worldToClip.MultiplyPoint(nearCentre).z, -1.f, 1e-4f);
  EXPECT_NEAR(worldToClip.MultiplyPoint(farCentre).z, 1.f, 1e-3f);
  EXPECT_TRUE(Near(camera.cameraToWorldMatrix().MultiplyPoint3x4(
                       camera.worldToCameraMatrix().MultiplyPoint3x4({1.f, 2.f, 3.f})),
                   {1.f, 2.f, 3.f}));
}

TEST_F(CameraTest, PixelRectFollowsTheScreenAndTheViewport) {
  engine::Screen::SetResolution(800, 600);
  Camera& camera = MakeCamera("cam");
  // The right half of the 800 x 600 screen: x starts at 0.5 * 800 = 400, and the aspect follows
  // from these 400 x 600 pixels, not from the whole screen.
  camera.SetRect(Rect(0.5f, 0.f, 0.5f, 1.f));
  EXPECT_EQ(camera.pixelRect(), Rect(400.f, 0.f, 400.f, 600.f));
  EXPECT_FLOAT_EQ(camera.aspect(), 400.f / 600.f);
  EXPECT_TRUE(Near(camera.ViewportToScreenPoint({0.f, 0.f, 1.f}), {400.f, 0.f, 1.f}));

  // Reaches from 0.75 to 1.75 across and from -0.5 to 0.5 upwards. Cut to the range 0 to 1, a
  // width of 0.25 and a height of 0.5 remain.
  camera.SetRect(Rect(0.75f, -0.5f, 1.f, 1.f));
  EXPECT_EQ(camera.rect(), Rect(0.75f, 0.f, 0.25f, 0.5f)) << "clipped to the screen";
}

TEST_F(CameraTest, MainIsTheFirstEnabledTaggedCameraAndAllAreSortedByDepth) {
  EXPECT_EQ(Camera::main(), nullptr);
  Camera& untagged = MakeCamera("untagged");
  untagged.depth = 5.f;
  Camera& first = MakeCamera("first");
  first.gameObject().tag = "MainCamera";
  first.depth = 1.f;
  Camera& second = MakeCamera("second");
  second.gameObject().tag = "MainCamera";
  second.depth = -1.f;
  // The second camera has the lower depth, yet the first stays main, so depth orders the list
  // below but does not choose the main camera.
  EXPECT_EQ(Camera::main(), &first);
  EXPECT_EQ(Camera::allCameras(), (std::vector<Camera*>{&second, &first, &untagged}));

  first.SetEnabled(false);
  EXPECT_EQ(Camera::main(), &second);
  // An inactive object takes its camera out just as disabling the component does, from main and
  // from the list.
  second.gameObject().SetActive(false);
  EXPECT_EQ(Camera::main(), nullptr);
  EXPECT_EQ(Camera::allCameras(), (std::vector<Camera*>{&untagged}));
}

TEST_F(CameraTest, InvalidSettingsAreLoggedAndIgnored) {
  Camera& camera = MakeCamera("cam");
  struct Case {
    const char* label;
    std::function<void()> apply;
  };
  // All cases run on one camera and count on its defaults: 2000 is beyond the far plane at 1000,
  // and 0.1 is before the near plane at 0.3. NaN fails each ordered comparison, so a range check
  // has to be written to refuse it.
  const Case cases[] = {
      {"zero field of view", [&] { camera.SetFieldOfView(0.f); }},
      {"field of view 180", [&] { camera.SetFieldOfView(180.f); }},
      {"NaN field of view", [&] { camera.SetFieldOfView(std::nanf("")); }},
      {"negative near plane", [&] { camera.SetNearClipPlane(-1.f); }},
      {"near beyond far", [&] { camera.SetNearClipPlane(2000.f); }},
      {"far before near", [&] { camera.SetFarClipPlane(0.1f); }},
      {"infinite far", [&] { camera.SetFarClipPlane(engine::Mathf::Infinity); }},
      {"zero orthographic size", [&] { camera.SetOrthographicSize(0.f); }},
      {"viewport off the screen", [&] { camera.SetRect(Rect(2.f, 2.f, 1.f, 1.f)); }},
      {"zero resolution", [] { engine::Screen::SetResolution(0, 720); }},
  };
  for (const Case& c : cases) {
    // A new capture for each case, so the count of one line belongs to that setting alone.
    engine::test::LogCapture log;
    c.apply();
    ASSERT_EQ(log.lines().size(), 1u) << c.label;
    EXPECT_EQ(log.lines()[0].level, engine::LogLevel::kError) << c.label;
  }
  EXPECT_EQ(camera.fieldOfView(), 60.f);
  EXPECT_EQ(camera.nearClipPlane(), 0.3f);
  EXPECT_EQ(camera.farClipPlane(), 1000.f);
  EXPECT_EQ(camera.orthographicSize(), 5.f);
  EXPECT_EQ(camera.rect(), Rect(0.f, 0.f, 1.f, 1.f));
  // The height of 720 was valid, but a resolution with one bad side is refused as a whole.
  EXPECT_EQ(engine::Screen::width(), 1280);
}

}  // namespace
