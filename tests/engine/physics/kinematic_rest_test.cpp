#include <gtest/gtest.h>

#include "tests/engine/physics/physics_fixture.h"

namespace physics_test {
namespace {

using engine::Rigidbody;

using KinematicRestTest = PhysicsTest;

// A kinematic body nobody moves is left to rest; moving its transform must still bring its
// collision box along, or whatever falls on it where it now stands would pass through it.
TEST_F(KinematicRestTest, AKinematicBodyLeftAloneStillCatchesWhatFallsWhereItIsMovedTo) {
  GameObject& lift = Box("lift", {0, 0, 0}, {2, 0.5f, 2});
  Rigidbody& kinematic = lift.AddComponent<Rigidbody>();
  kinematic.SetIsKinematic(true);
  Steps(200);  // four seconds still
  EXPECT_FALSE(kinematic.IsSleeping()) << "the game never sees a kinematic body asleep";
  lift.transform().SetPosition({10, 0, 0});
  GameObject& rider = Ball("rider", {10, 3, 0}, 0.5f);
  Steps(120);
  EXPECT_NEAR(rider.transform().position().y, 0.75f, 0.05f) << "landed on the moved lift";
}

}  // namespace
}  // namespace physics_test
