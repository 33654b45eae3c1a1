/*
 * Checks the layer name table, the masks built from it and the matrix of layer pairs that ignore
 * each other, first by direct calls and then by watching balls land on a floor or fall through it.
 * Names, matrix and gravity are process-wide state, which ProcessState::ResetAll puts back to its
 * defaults. The tests with balls set up the pair, run some steps and read the ball's height, since
 * filtering shows only once the simulation has run.
 */
#include <gtest/gtest.h>

#include <utility>

#include "engine/physics/layer_mask.h"
#include "tests/engine/physics/physics_fixture.h"

namespace physics_test {
namespace {

using engine::LayerMask;
using engine::Physics;

using LayerTest = PhysicsTest;

TEST_F(LayerTest, OneNameTableWithBuiltInLayersAndGameNamedOnes) {
  EXPECT_EQ(LayerMask::NameToLayer("Default"), 0);
  EXPECT_EQ(LayerMask::NameToLayer("TransparentFX"), 1);
  EXPECT_EQ(LayerMask::NameToLayer("Ignore Raycast"), 2);
  EXPECT_EQ(LayerMask::NameToLayer("Water"), 4);
  EXPECT_EQ(LayerMask::NameToLayer("UI"), 5);
  EXPECT_EQ(LayerMask::NameToLayer("Player"), -1);
  EXPECT_EQ(LayerMask::NameToLayer(""), -1) << "unnamed layers are not found by an empty name";
  EXPECT_EQ(LayerMask::LayerToName(3), "");
  EXPECT_EQ(LayerMask::LayerToName(32), "");

  EXPECT_TRUE(LayerMask::SetLayerName(9, "Player"));
  EXPECT_EQ(LayerMask::NameToLayer("Player"), 9);
  EXPECT_EQ(LayerMask::LayerToName(9), "Player");
  EXPECT_EQ(LayerMask::GetMask("Player", "Water"), (1 << 9) | (1 << 4));
  // An unknown name adds no bit. NameToLayer gives -1 for it, and that must not reach the shift.
  EXPECT_EQ(LayerMask::GetMask("Player", "NoSuchLayer"), 1 << 9);

  EXPECT_FALSE(LayerMask::SetLayerName(4, "Lava")) << "built-in layers keep their names";
  EXPECT_FALSE(LayerMask::SetLayerName(10, "Player")) << "names are unique";
  EXPECT_FALSE(LayerMask::SetLayerName(32, "Far"));
  EXPECT_FALSE(LayerMask::SetLayerName(11, ""));
  // The refused rename above must leave the old name in place.
  EXPECT_EQ(LayerMask::LayerToName(4), "Water");
}

TEST_F(LayerTest, NamesAndMatrixResetWithTheProcessState) {
  LayerMask::SetLayerName(12, "Enemy");
  Physics::IgnoreLayerCollision(12, 0);
  Physics::SetGravity({0, -1, 0});
  engine::ProcessState::ResetAll();
  EXPECT_EQ(LayerMask::NameToLayer("Enemy"), -1);
  EXPECT_FALSE(Physics::GetIgnoreLayerCollision(12, 0));
  EXPECT_EQ(Physics::gravity().y, -9.81f);
}

// A ball on layer 8 dropped on a floor on layer 9: it lands unless the two layers ignore each
// other, whichever way round the pair was named.
TEST_F(LayerTest, IgnoredLayerPairsPassThroughBothWaysRound) {
  const std::pair<int, int> orders[] = {{8, 9}, {9, 8}};
  for (auto [a, b] : orders) {
    SCOPED_TRACE(testing::Message() << "IgnoreLayerCollision(" << a << ", " << b << ")");
    engine::ProcessState::ResetAll();
    // The floor's top is at 0.5, so a ball of radius 0.5 that lands rests with its centre at 1.
    GameObject& floor = Box("floor", {0, 0, 0}, {10, 1, 10}, 9);
    GameObject& ball = Ball("ball", {0, 1.5f, 0}, 0.5f);
    ball.layer = 8;
    GameObject& control = Ball("control", {3, 1.5f, 0}, 0.5f);  // layer 0 still lands

    Physics::IgnoreLayerCollision(a, b);
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(8, 9));
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(9, 8));
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(8, 8));
    // 60 steps are 1.2 s, in which a free fall covers about 7 units, far past the -1 checked next.
    Steps(60);
    EXPECT_LT(ball.transform().position().y, -1.f) << "fell through the floor";
    EXPECT_NEAR(control.transform().position().y, 1.f, 0.05f);

    // Restoring the pair takes effect for bodies already in the world.
    Physics::IgnoreLayerCollision(a, b, false);
    ball.transform().SetPosition({0, 1.5f, 0});
    // Setting the position leaves the velocity alone, and by now the ball falls at nearly 12 units
    // a second.
    ball.GetComponent<engine::Rigidbody>()->SetVelocity(Vector3::zero);
    Steps(60);
    EXPECT_NEAR(ball.transform().position().y, 1.f, 0.05f);

    // The next round puts new objects in the same places, so these have to go first.
    h.scene().DestroyImmediate(floor);
    h.scene().DestroyImmediate(ball);
    h.scene().DestroyImmediate(control);
    Steps(1);
  }
}

TEST_F(LayerTest, ChangingAnObjectsLayerRefiltersItsContacts) {
  Box("floor", {0, 0, 0}, {10, 1, 10}, 9);
  GameObject& ball = Ball("ball", {0, 1.5f, 0}, 0.5f);
  Physics::IgnoreLayerCollision(8, 9);
  Steps(30);
  EXPECT_NEAR(ball.transform().position().y, 1.f, 0.05f) << "layer 0 rests on the floor";
  // The pair was ignored all along; only the layer changes here, under a ball already in contact.
  ball.layer = 8;
  Steps(30);
  EXPECT_LT(ball.transform().position().y, 0.f);
}

}  // namespace
}  // namespace physics_test
