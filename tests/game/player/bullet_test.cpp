/*
 * Checks that a bullet turned to face +x flies that way, not along world z, covering about 0.8
 * units in the first second, and that its object is gone by 2.1 seconds.
 */
#include "game/player/bullet.h"

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/core/scene.h"
#include "engine/math/quaternion.h"
#include "tests/support/harness.h"

namespace game {
namespace {

TEST(BulletTest, FliesAlongItsOwnForwardAndIsGoneAfterTwoRealSeconds) {
  testing_support::Harness harness;
  engine::GameObject& shot = harness.scene().CreateObject("Bullet");
  shot.transform().SetRotation(engine::Quaternion::Euler(0.f, 90.f, 0.f));  // facing +x
  shot.AddComponent<Bullet>();
  // The Ref tests false once the object is destroyed, whereas the plain reference must not be used
  // after that.
  engine::Ref<engine::GameObject> alive = &shot;
  harness.AdvanceReal(1.0);
  ASSERT_TRUE(alive);
  EXPECT_NEAR(shot.transform().position().x, 0.8f, 0.05f);
  EXPECT_NEAR(shot.transform().position().z, 0.f, 1e-3f);
  harness.AdvanceReal(1.1);
  EXPECT_FALSE(alive);
}

}  // namespace
}  // namespace game
