#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/math/quaternion.h"
#include "game/player/smooth_follow.h"
#include "tests/support/harness.h"

namespace game_test {
namespace {

using engine::Vector3;

class SmoothFollowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    target = &harness.scene().CreateObject("Target").transform();
    target->SetRotation(engine::Quaternion::Euler(0.f, 90.f, 0.f));
    engine::GameObject& sensor = harness.scene().CreateObject("Sensor");
    sensor.transform().SetPosition({0.f, 2.f, -10.f});
    follow = &sensor.AddComponent<game::SmoothFollow>();
    follow->target = target;
    follow->lookAtTransform = target;
    follow->distance = 10.f;
    follow->height = 5.f;
    follow->heightDamping = 2.f;
    follow->rotationDamping = 3.f;
  }

  void ExpectAt(Vector3 expected) {
    const Vector3 p = follow->transform().position();
    EXPECT_NEAR(p.x, expected.x, 1e-3f);
    EXPECT_NEAR(p.y, expected.y, 1e-3f);
    EXPECT_NEAR(p.z, expected.z, 1e-3f);
  }

  testing_support::Harness harness;
  engine::Transform* target = nullptr;
  game::SmoothFollow* follow = nullptr;
};

// Frames of 1/60 s. Yaw 0 -> 90 at 3/s: 4.5 degrees, then 4.5 + 85.5 x 0.05 = 8.775. Height
// 2 -> 5 at 2/s: 2.1, then 2.1 + 2.9 / 30. Ten units behind along the trailing yaw, looking at
// the target, so the own yaw read in the next frame is the trailing yaw itself.
TEST_F(SmoothFollowTest, TrailsTheTargetsYawAndHeightWithDamping) {
  harness.Step();
  ExpectAt({-0.78459f, 2.1f, -9.96917f});
  EXPECT_NEAR(follow->transform().eulerAngles().y, 4.5f, 1e-3f);
  harness.Step();
  ExpectAt({-1.52578f, 2.19667f, -9.88292f});
}

TEST_F(SmoothFollowTest, FixedHeightKeepsTheTargetsHeight) {
  follow->fixYPos = true;
  target->SetPosition({0.f, 3.f, 0.f});
  harness.Step();
  EXPECT_FLOAT_EQ(follow->transform().position().y, 3.f);
}

TEST_F(SmoothFollowTest, StaysPutWithoutATarget) {
  follow->target = nullptr;
  harness.Step(5);
  ExpectAt({0.f, 2.f, -10.f});
}

}  // namespace
}  // namespace game_test
