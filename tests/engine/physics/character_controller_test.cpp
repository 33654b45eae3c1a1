/*
 * Drives a capsule controller through a small scene of ground and wall, and checks where Move
 * leaves it, which collision flags it sets and which hits it reports. The fixture builds the scene
 * and records each hit, in order, for the tests to read.
 */
#include "engine/physics/character_controller.h"

#include <vector>

#include "tests/engine/physics/physics_fixture.h"

namespace physics_test {
namespace {

using engine::CharacterController;
using engine::ControllerColliderHit;

class CharacterControllerTest : public PhysicsTest {
 protected:
  CharacterControllerTest()
      : walker(GameObject::Create("Walker")),
        controller(walker.AddComponent<CharacterController>()) {
    // Centre -0.5 and height 1 put the top face at y = 0.
    Box("Ground", {0.f, -0.5f, 0.f}, {40.f, 1.f, 40.f});
    Box("Wall", {0.f, 1.f, 5.f}, {40.f, 4.f, 1.f});    // its near face at z = 4.5
    walker.transform().SetPosition({0.f, 1.1f, 0.f});  // the capsule's foot 0.1 above the ground
    controller.onColliderHit.Add([this](const ControllerColliderHit& hit) { hits.push_back(hit); });
    Steps(1);
  }
  GameObject& walker;
  CharacterController& controller;
  std::vector<ControllerColliderHit> hits;
};

TEST_F(CharacterControllerTest, FallingOntoTheGroundStopsAtItAndReadsAsGrounded) {
  // Asks for 1 unit down although only 0.1 is free. The centre has to stop at 1 plus the skin
  // width, since the foot is 1 below it.
  const auto flags = controller.Move({0.f, -1.f, 0.f});
  EXPECT_TRUE(flags & engine::kCollidedBelow);
  EXPECT_TRUE(controller.isGrounded());
  EXPECT_NEAR(walker.transform().position().y, 1.f + controller.skinWidth, 0.02f);
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0].gameObject->name, "Ground");
  EXPECT_EQ(hits[0].rigidbody, nullptr);
  // This is the length that was asked for, not the distance covered.
  EXPECT_FLOAT_EQ(hits[0].moveLength, 1.f);

  hits.clear();
  controller.Move({0.f, 0.f, 1.f});  // a step in the open
  // Grounded describes the latest Move only, and this one had no downward part to touch the ground
  // with.
  EXPECT_FALSE(controller.isGrounded());
  EXPECT_TRUE(hits.empty());
  EXPECT_NEAR(walker.transform().position().z, 1.f, 1e-4f);
}

TEST_F(CharacterControllerTest, AWallStopsTheCapsuleAtItsSkinAndTheRestOfAMoveSlidesAlongIt) {
  controller.Move({0.f, 0.f, 10.f});
  EXPECT_NEAR(walker.transform().position().z, 4.5f - controller.radius - controller.skinWidth,
              0.02f);
  ASSERT_FALSE(hits.empty());
  EXPECT_EQ(hits[0].gameObject->name, "Wall");
  EXPECT_TRUE(controller.collisionFlags() & engine::kCollidedSides);

  const float z = walker.transform().position().z;
  controller.Move({3.f, 0.f, 3.f});  // into the wall at 45 degrees: the sideways part remains
  EXPECT_NEAR(walker.transform().position().x, 3.f, 0.05f);
  EXPECT_NEAR(walker.transform().position().z, z, 0.02f);
}

}  // namespace
}  // namespace physics_test
