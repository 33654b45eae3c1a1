/*
 * Checks how the stick, read through the shared VirtualInput, becomes movement relative to the
 * camera, and how the character turns to follow its body's velocity. The two are tested apart: one
 * test sets axes and reads the mover's vectors, the other sets the velocity directly. A Rigidbody
 * has to be on the character before the mover's first frame, or the mover disables itself.
 */
#include "game/player/camera_relative_movement.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "game/player/virtual_input.h"
#include "tests/support/harness.h"

namespace game_test {
namespace {

using engine::Vector2;
using engine::Vector3;
using game::VirtualInput;

class CameraRelativeMovementTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::GameObject& cam = harness.scene().CreateObject("Main Camera");
    // The mover is given no camera in these tests; it has to find this one as the main camera.
    cam.tag = "MainCamera";
    cam.AddComponent<engine::Camera>();
    camera = &cam.transform();
    character = &harness.scene().CreateObject("Character");
  }

  testing_support::Harness harness;
  engine::Transform* camera = nullptr;
  engine::GameObject* character = nullptr;
};

TEST_F(CameraRelativeMovementTest, WithoutABodyItLogsAndSwitchesOff) {
  std::vector<std::string> errors;
  auto previous = engine::Log::SetSink([&](engine::LogLevel level, std::string_view line) {
    if (level == engine::LogLevel::kError) errors.emplace_back(line);
  });
  auto& mover = character->AddComponent<game::CameraRelativeMovement>();
  harness.Step();
  // Put back before any assertion, since a failing ASSERT would return and leave the log with a
  // sink that refers to a dead local vector.
  engine::Log::SetSink(previous);
  EXPECT_FALSE(mover.enabled());
  ASSERT_EQ(errors.size(), 1u);
  // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
  EXPECT_EQ(errors[0].rfind("CameraRelativeMovement > ", 0), 0u) << errors[0];
}

TEST_F(CameraRelativeMovementTest, TheStickIsReadInTheCamerasFrameBackwardIncluded) {
  camera->SetEulerAngles({30.f, 90.f, 0.f});  // looking down toward +x
  auto& body = character->AddComponent<engine::Rigidbody>();
  body.SetUseGravity(false);
  auto& mover = character->AddComponent<game::CameraRelativeMovement>();
  harness.Step();
  ASSERT_TRUE(mover.enabled());
  ASSERT_EQ(mover.cameraTransform.Get(), camera);  // the main camera by default

  struct Case {
    Vector2 stick;
    Vector3 normalized;  // in the character's plane
    Vector3 movement;    // in the world
  };
  // With the camera turned 90 degrees, stick up means world +x and stick right means -z. The 30
  // degree pitch must not shorten the movement: full stick gives 5, not 5 x cos 30 = 4.33. Half
  // stick back gives 2.5, yet its direction keeps length one, and a centred stick yields forward
  // with no movement.
  const Case cases[] = {
      {{0.f, 1.f}, {0.f, 0.f, 1.f}, {5.f, 0.f, 0.f}},
      {{0.f, -0.5f}, {0.f, 0.f, -1.f}, {-2.5f, 0.f, 0.f}},
      {{1.f, 0.f}, {1.f, 0.f, 0.f}, {0.f, 0.f, -5.f}},
      {{0.f, 0.f}, {0.f, 0.f, 1.f}, {0.f, 0.f, 0.f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.stick.x << ", " << c.stick.y);
    // VirtualInput is shared, so the axes outlast each case; the last case leaves both at zero.
    VirtualInput::Shared().SetAxis(VirtualInput::kHorizontal, c.stick.x);
    VirtualInput::Shared().SetAxis(VirtualInput::kVertical, c.stick.y);
    harness.Step();
    EXPECT_NEAR((mover.normalizedMovement - c.normalized).magnitude(), 0.f, 1e-4f);
    EXPECT_NEAR((mover.movement - c.movement).magnitude(), 0.f, 1e-3f);
  }
}

TEST_F(CameraRelativeMovementTest, TheCharacterTurnsToWhereItsBodyGoes) {
  auto& body = character->AddComponent<engine::Rigidbody>();
  body.SetUseGravity(false);
  character->AddComponent<game::CameraRelativeMovement>();
  harness.Step();
  body.SetVelocity({0.f, 0.f, 0.05f});  // too slow to turn for
  harness.Step(5);
  EXPECT_NEAR(Vector3::Angle(character->transform().forward(), Vector3::forward), 0.f, 1e-3f);

  body.SetVelocity({0.f, -3.f, -4.f});  // backward and falling: only the flat part counts
  harness.Step(3);
  const float early = Vector3::Angle(character->transform().forward(), Vector3::back);
  // The turn starts from exactly opposite, where neither side is nearer; it still has to get going
  // within three frames.
  EXPECT_LT(early, 180.f - 1.f);
  for (int i = 0; i < 300; ++i) {
    // Set again before each frame so that the heading stays constant for the whole turn.
    body.SetVelocity({0.f, -3.f, -4.f});
    harness.Step();
  }
  EXPECT_LT(Vector3::Angle(character->transform().forward(), Vector3::back), 1.f);
}

}  // namespace
}  // namespace game_test
