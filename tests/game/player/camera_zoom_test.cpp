#include "game/player/camera_zoom.h"

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/physics/box_collider.h"
#include "tests/support/harness.h"

namespace game_test {
namespace {

// The camera starts 5 units behind its origin and looks at it (+z); zoom -2 puts it 7 behind.
class CameraZoomTest : public ::testing::Test {
 protected:
  void SetUp() override {
    origin = &harness.scene().CreateObject("Origin").transform();
    origin->SetPosition({0.f, 1.f, 0.f});
    engine::GameObject& cam = harness.scene().CreateObject("Camera");
    cam.transform().SetPosition({0.f, 1.f, -5.f});
    zoom = &cam.AddComponent<game::CameraZoom>();
    zoom->origin = origin;
  }

  engine::GameObject& Wall(float z) {
    engine::GameObject& wall = harness.scene().CreateObject("Wall");
    wall.transform().SetPosition({0.f, 1.f, z});
    wall.AddComponent<engine::BoxCollider>().SetSize({4.f, 4.f, 0.2f});
    return wall;
  }
  float CameraZ() { return zoom->transform().position().z; }

  testing_support::Harness harness;
  engine::Transform* origin = nullptr;
  game::CameraZoom* zoom = nullptr;
};

TEST_F(CameraZoomTest, ClearLineKeepsTheZoomWithinItsRange) {
  harness.Step(2);
  EXPECT_NEAR(CameraZ(), -7.f, 1e-4f);
  zoom->zoom = -40.f;
  harness.Advance(8.0);
  EXPECT_FLOAT_EQ(zoom->zoom, -10.f);
  EXPECT_NEAR(CameraZ(), -15.f, 0.05f);
}

// A wall at z = -6 (face at -5.9) between the origin and the wanted place: one unit short of
// the hit is 0.1 in front of the start place, taken at once; once the wall goes, the camera
// eases back out.
TEST_F(CameraZoomTest, ObstaclePullsTheCameraInAtOnceAndItEasesBackOut) {
  engine::GameObject& wall = Wall(-6.f);
  harness.Step(2);
  EXPECT_NEAR(zoom->currentZoom(), 0.1f, 1e-3f);
  EXPECT_NEAR(CameraZ(), -4.9f, 1e-3f);

  wall.SetActive(false);
  harness.Step(2);
  EXPECT_LT(zoom->currentZoom(), 0.1f);
  EXPECT_GT(zoom->currentZoom(), -1.f) << "moving back out is smoothed";
  harness.Advance(6.0);
  EXPECT_NEAR(CameraZ(), -7.f, 0.01f);
}

TEST_F(CameraZoomTest, SmoothZoomInEasesThePullInToo) {
  zoom->smoothZoomIn = true;
  Wall(-6.f);
  harness.Step(2);
  EXPECT_LT(zoom->currentZoom(), -1.f);
  harness.Advance(6.0);
  EXPECT_NEAR(zoom->currentZoom(), 0.1f, 0.01f);
}

}  // namespace
}  // namespace game_test
