#include "game/player/camera_follow.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "tests/support/harness.h"

namespace game_test {
namespace {

TEST(CameraFollowTest, WithoutAPlayerItSaysSoAndSwitchesItselfOff) {
  testing_support::Harness harness;
  std::string logged;
  engine::Log::Sink previous = engine::Log::SetSink(
      [&](engine::LogLevel, std::string_view line) { logged += std::string(line); });
  auto& follow = harness.scene().CreateObject("Camera").AddComponent<game::CameraFollow>();
  harness.Step();
  engine::Log::SetSink(previous);
  EXPECT_FALSE(follow.enabled());
  EXPECT_NE(logged.find("CameraFollow > please assign target for the camera follow"),
            std::string::npos);
}

TEST(CameraFollowTest, KeepsItsStartOffsetAndTurnsWithTheStick) {
  testing_support::Harness harness;
  engine::GameObject& player = harness.scene().CreateObject("Cat");
  player.tag = "Player";
  engine::GameObject& cam = harness.scene().CreateObject("Camera");
  cam.transform().SetPosition({0.f, 4.f, -6.f});
  auto& follow = cam.AddComponent<game::CameraFollow>();
  float horizontal = 0.f;
  follow.axisReader = [&](std::string_view axis) {
    return axis == "Horizontal" ? horizontal : 0.f;
  };
  harness.Step();

  player.transform().SetPosition({10.f, 0.f, 3.f});
  harness.Step();
  const engine::Vector3 p = cam.transform().position();
  EXPECT_FLOAT_EQ(p.x, 10.f);
  EXPECT_FLOAT_EQ(p.y, 4.f);
  EXPECT_FLOAT_EQ(p.z, -3.f);
  EXPECT_NEAR(cam.transform().eulerAngles().y, 0.f, 1e-4f);

  horizontal = 1.f;  // stick fully right: 50 degrees a second about the vertical
  harness.Step(6);
  EXPECT_NEAR(cam.transform().eulerAngles().y, 5.f, 1e-3f);
}

// The stick's angle is read with both signs, as the cat's own steering reads it: a stick pulled
// back and to the right still turns the view right, and straight back tilts it the other way.
TEST(CameraFollowTest, AStickPulledBackReadsWithBothSigns) {
  struct Case {
    float horizontal, vertical;
    float turnSign, tiltSign;  // signs of camRotation.x and .y
  };
  const Case cases[] = {
      {1.f, 1.f, 1.f, 1.f},    // ahead right
      {1.f, -1.f, 1.f, -1.f},  // back right: still a right turn
      {-1.f, -1.f, -1.f, -1.f},
      {0.f, -1.f, 0.f, -1.f},  // straight back
  };
  for (const Case& c : cases) {
    testing_support::Harness harness;
    engine::GameObject& player = harness.scene().CreateObject("Cat");
    player.tag = "Player";
    auto& follow = harness.scene().CreateObject("Camera").AddComponent<game::CameraFollow>();
    follow.rotationSpeed = {50.f, 50.f};
    follow.axisReader = [&](std::string_view axis) {
      return axis == "Horizontal" ? c.horizontal : c.vertical;
    };
    harness.Step(2);
    const auto sign = [](float v) { return v > 1e-6f ? 1.f : (v < -1e-6f ? -1.f : 0.f); };
    EXPECT_EQ(sign(follow.camRotation.x), c.turnSign) << c.horizontal << "," << c.vertical;
    EXPECT_EQ(sign(follow.camRotation.y), c.tiltSign) << c.horizontal << "," << c.vertical;
  }
}

}  // namespace
}  // namespace game_test
