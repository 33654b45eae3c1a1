/*
 * Checks how a body is placed in the mouth that picks it up, and when its eat permission may
 * change. SetPickUpPosition makes the body a child of the holder, turns it, and moves it so that
 * its reference point meets the holder; without such a point the authored position and rotation
 * apply directly.
 */
#include "game/creatures/enemy_eat_transform.h"

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/math/quaternion.h"
#include "game/core/controller.h"
#include "tests/support/harness.h"

namespace {

constexpr engine::Vector3 kNeck{0.f, 0.4f, 0.9f};

class EnemyEatTransformTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::GameObject& body = harness.scene().CreateObject("Carcass");
    body.transform().SetPosition({5.f, 0.f, 3.f});
    // Body and mouth are both turned and moved away from the origin, so a placement that mixed up
    // local and world space would miss the mouth.
    body.transform().SetEulerAngles({0.f, 40.f, 10.f});
    engine::GameObject& neck = harness.scene().CreateObject("Neck", &body.transform());
    neck.transform().SetLocalPosition(kNeck);
    ref = &neck.transform();
    handle = &body.AddComponent<game::EnemyEatTransform>();
    handle->pickUpRefPoint = ref;
    handle->eatPosition = {0.f, -0.3f, 0.5f};
    handle->eatRotation = {0.f, 90.f, 0.f};
    engine::GameObject& mouth = harness.scene().CreateObject("Mouth");
    mouth.transform().SetPosition({-2.f, 1.f, 7.f});
    mouth.transform().SetEulerAngles({0.f, 120.f, 0.f});
    holder = &mouth.transform();
    harness.Step();
  }

  testing_support::Harness harness;
  game::EnemyEatTransform* handle = nullptr;
  engine::Transform* ref = nullptr;
  engine::Transform* holder = nullptr;
};

TEST_F(EnemyEatTransformTest, TheReferencePointSitsInTheMouthTheSameWayAtEveryPickUp) {
  handle->SetPickUpPosition(*holder);
  engine::Transform& body = handle->transform();
  EXPECT_EQ(body.parent(), holder);
  // The neck's authored place on the body is what meets the mouth.
  EXPECT_LT(engine::Vector3::Distance(body.TransformPoint(kNeck), holder->position()), 1e-4f);
  // Kept for the second pick-up, which starts from another place and rotation and must still end
  // in the same local position.
  const engine::Vector3 firstPos = body.localPosition();
  // Turned to (0, 270, 0) against the holder whatever it lay like on the ground.
  EXPECT_LT(engine::Quaternion::Angle(body.localRotation(), engine::Quaternion::Euler(0, 270, 0)),
            1e-2f);

  // Dropped somewhere else, turned, and picked up again.
  body.SetParent(nullptr);
  body.SetPosition({30.f, 2.f, -4.f});
  body.SetEulerAngles({20.f, 200.f, 0.f});
  handle->SetPickUpPosition(*holder);
  EXPECT_LT(engine::Vector3::Distance(body.localPosition(), firstPos), 1e-4f);
  EXPECT_LT(engine::Vector3::Distance(body.TransformPoint(kNeck), holder->position()), 1e-4f);
}

TEST_F(EnemyEatTransformTest, WithoutAReferencePointTheAuthoredPoseIsUsed) {
  // With the point gone, the authored turn of 90 degrees is used as it is, not the 270 seen with a
  // reference point.
  handle->pickUpRefPoint.Reset();
  handle->SetPickUpPosition(*holder);
  engine::Transform& body = handle->transform();
  EXPECT_EQ(body.localPosition(), handle->eatPosition);
  EXPECT_LT(engine::Quaternion::Angle(body.localRotation(), engine::Quaternion::Euler(0, 90, 0)),
            1e-2f);
}

TEST_F(EnemyEatTransformTest, EatPermissionIsTakenAtOnceOnlyInTheSinglePlayerWorld) {
  handle->SetCanBeEaten(false);
  EXPECT_FALSE(handle->CanBeEaten());
  handle->SetCanBeEaten(true);
  EXPECT_TRUE(handle->CanBeEaten());
  // Online the room decides; a carcass with no networked creature keeps its value.
  game::Controller::gameModeType = game::GameModeType::kOnline;
  handle->SetCanBeEaten(false);
  EXPECT_TRUE(handle->CanBeEaten());
  // The game mode is static and outlives this fixture, so it is set back for the tests that
  // follow.
  game::Controller::gameModeType = game::GameModeType::kOffline;
}

}  // namespace
