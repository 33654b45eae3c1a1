/*
 * Checks how a Rigidbody answers forces, torques, gravity, drag, constraints, sleep and moves of
 * its transform, against values worked out for steps of 0.02 s. A test sets up a body, changes its
 * settings or adds a force, runs steps and then reads velocity and position, because forces act
 * only when a step runs. The expected positions rely on each step updating the velocity first and
 * then moving the body by the new one. The last test checks that a heightfield's sampled height,
 * its collision surface and its raycast surface agree.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/physics/terrain_collider.h"
#include "tests/engine/physics/physics_fixture.h"

namespace physics_test {
namespace {

using engine::ForceMode;
using engine::Rigidbody;
using engine::RigidbodyConstraints;

class RigidbodyTest : public PhysicsTest {
 protected:
  // A weightless 2 kg ball far from everything.
  Rigidbody& FloatingBody(float mass = 2.f) {
    Rigidbody& body = *Ball("body", {0, 10, 0}, 0.5f).GetComponent<Rigidbody>();
    // A mass other than the default 1 tells apart the modes that divide by mass and those that do
    // not.
    body.SetMass(mass);
    body.SetUseGravity(false);
    return body;
  }
};

TEST_F(RigidbodyTest, EachForceModeAgainstHandWorkedVelocities) {
  struct Case {
    ForceMode mode;
    float expectedDv;  // from 10 N (or its like) on 2 kg over one 0.02 s step
  };
  // These come to 0.1, 0.2, 5 and 10: force and acceleration are spread over the step, impulse and
  // velocity change act at once, and only force and impulse are divided by the mass.
  const Case cases[] = {
      {ForceMode::kForce, 10.f / 2.f * 0.02f},
      {ForceMode::kAcceleration, 10.f * 0.02f},
      {ForceMode::kImpulse, 10.f / 2.f},
      {ForceMode::kVelocityChange, 10.f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    Rigidbody& body = FloatingBody();
    body.SetVelocity({1, 0, 0});
    const float x0 = body.transform().position().x;
    body.AddForce({10, 0, 0}, c.mode);
    Steps(1);
    EXPECT_NEAR(body.velocity().x, 1.f + c.expectedDv, 1e-5f);
    // The move uses the velocity after the force: with kForce it is 1.1 * 0.02 = 0.022, not the
    // 0.02 of the starting velocity.
    EXPECT_NEAR(body.transform().position().x - x0, (1.f + c.expectedDv) * 0.02f, 1e-5f);
    Steps(1);
    EXPECT_NEAR(body.velocity().x, 1.f + c.expectedDv, 1e-5f) << "forces last one step";
    // The next case creates its ball at the same spot, so this one has to be gone or the two would
    // collide.
    h.scene().DestroyImmediate(body.gameObject());
  }
}

TEST_F(RigidbodyTest, TorqueModesAndForceAtPosition) {
  Rigidbody& body = FloatingBody();
  // Drag would take a share of the spin in each step and spoil the exact values below.
  body.SetAngularDrag(0.f);
  body.AddTorque({0, 10, 0}, ForceMode::kVelocityChange);
  Steps(1);
  EXPECT_NEAR(body.angularVelocity().y, 10.f, 1e-4f);
  body.SetAngularVelocity(Vector3::zero);
  body.AddTorque({0, 10, 0}, ForceMode::kAcceleration);
  Steps(1);
  EXPECT_NEAR(body.angularVelocity().y, 0.2f, 1e-4f) << "whatever the inertia";
  // Torque over a step turns the body dt times as much as the same torque impulse.
  body.SetAngularVelocity(Vector3::zero);
  body.AddTorque({0, 10, 0}, ForceMode::kImpulse);
  Steps(1);
  // The inertia is not written down here. The impulse result is kept as a yardstick, and the same
  // torque as a force must give 0.02 of it.
  const float fromImpulse = body.angularVelocity().y;
  body.SetAngularVelocity(Vector3::zero);
  body.AddTorque({0, 10, 0}, ForceMode::kForce);
  Steps(1);
  EXPECT_GT(fromImpulse, 0.f);
  EXPECT_NEAR(body.angularVelocity().y, fromImpulse * 0.02f, 1e-4f);

  // A push above the centre moves it as a central push would and spins it about -Z.
  body.SetAngularVelocity(Vector3::zero);
  body.SetVelocity(Vector3::zero);
  // An impulse of 4 on 2 kg gives 2 units a second. The arm (0, 1, 0) crossed with (4, 0, 0) is
  // (0, 0, -4), hence the spin about -Z alone. The point may lie outside the ball, as only its
  // offset from the centre counts.
  body.AddForceAtPosition({4, 0, 0}, body.position() + Vector3(0, 1, 0), ForceMode::kImpulse);
  Steps(1);
  EXPECT_NEAR(body.velocity().x, 2.f, 1e-4f);
  EXPECT_LT(body.angularVelocity().z, -0.1f);
  EXPECT_NEAR(body.angularVelocity().x, 0.f, 1e-5f);
  EXPECT_NEAR(body.angularVelocity().y, 0.f, 1e-5f);
}

TEST_F(RigidbodyTest, GravityDragAndMassSettings) {
  Rigidbody& body = *Ball("faller", {0, 50, 0}, 0.5f).GetComponent<Rigidbody>();
  body.SetAngularDrag(0.f);
  Steps(1);
  EXPECT_NEAR(body.velocity().y, -9.81f * 0.02f, 1e-5f);
  engine::Physics::SetGravity({0, -1, 0});
  Steps(1);
  // Gravity is read anew in each step: the speed gained under the old value stays and the new one
  // adds 0.02.
  EXPECT_NEAR(body.velocity().y, -9.81f * 0.02f - 0.02f, 1e-5f);
  body.SetUseGravity(false);
  body.SetVelocity({10, 0, 0});
  body.SetDrag(1.f);
  Steps(1);
  // Drag scales the velocity by 1 - drag * dt, here to 9.8. An exponential decay would give about
  // 9.802, which this tolerance rejects.
  EXPECT_NEAR(body.velocity().x, 10.f * (1.f - 1.f * 0.02f), 1e-4f);

  body.SetMass(-1.f);
  EXPECT_EQ(body.mass(), 1.f) << "refused";
}

TEST_F(RigidbodyTest, ConstraintsFreezeAxesAgainstVelocityTorqueAndContacts) {
  // Tilted about Z, the slope pushes the ball along X, the very axis frozen below.
  Box("slope", {0, 0, 0}, {10, 1, 10}).transform().SetEulerAngles({0, 0, 20});
  GameObject& ball = Ball("ball", {0, 2, 0}, 0.5f);
  Rigidbody& body = *ball.GetComponent<Rigidbody>();
  body.SetConstraints(RigidbodyConstraints::kFreezePositionX |
                      RigidbodyConstraints::kFreezeRotationZ);
  // Velocity and torque each have one part on a frozen axis and one on a free axis, so the test
  // also shows that the free axes still move.
  body.SetVelocity({3, 0, 2});
  body.AddTorque({5, 0, 5}, ForceMode::kVelocityChange);
  Steps(60);
  EXPECT_NEAR(ball.transform().position().x, 0.f, 1e-5f) << "not even the slope pushes it";
  EXPECT_GT(ball.transform().position().z, 1.f);
  // Compared exactly: a frozen axis holds zero, not merely a small remainder.
  EXPECT_EQ(body.velocity().x, 0.f);
  EXPECT_EQ(body.angularVelocity().z, 0.f);
  EXPECT_NE(body.angularVelocity().x, 0.f);

  body.SetConstraints(RigidbodyConstraints::kFreezeAll);
  const Vector3 p = ball.transform().position();
  body.SetVelocity({1, 1, 1});
  Steps(5);
  // Gravity, the slope and the new velocity all act on the body, yet it must not move by even a
  // rounding error.
  EXPECT_EQ((ball.transform().position() - p).sqrMagnitude(), 0.f);
}

TEST_F(RigidbodyTest, TransformWritesTeleportAndKinematicBodiesFollowTheirTransform) {
  Rigidbody& body = FloatingBody();
  body.SetVelocity({1, 0, 0});
  Steps(1);
  body.transform().SetPosition({100, 0, 0});
  Steps(1);
  // The jump to x = 100 is not turned into speed; the body just goes on from there at 1 unit a
  // second, 0.02 in this step.
  EXPECT_NEAR(body.transform().position().x, 100.02f, 1e-4f) << "velocity kept";

  GameObject& lift = Box("lift", {0, 0, 0}, {2, 0.5f, 2});
  Rigidbody& kinematic = lift.AddComponent<Rigidbody>();
  kinematic.SetIsKinematic(true);
  // Starts touching the lift: half its height, 0.25, plus the radius 0.5.
  GameObject& rider = Ball("rider", {0, 0.75f, 0}, 0.5f);
  Steps(10);
  EXPECT_EQ(lift.transform().position().y, 0.f) << "no gravity for kinematic bodies";
  for (int i = 1; i <= 50; ++i) {
    // The target is an absolute position, 0.02 further up in each step. That makes 1 unit in 50
    // steps, or one second, which is the velocity expected at the end.
    kinematic.MovePosition({0, 0.02f * static_cast<float>(i), 0});
    Steps(1);
  }
  EXPECT_NEAR(lift.transform().position().y, 1.f, 1e-5f);
  EXPECT_NEAR(rider.transform().position().y, 1.75f, 0.05f) << "carried up";
  EXPECT_NEAR(kinematic.velocity().y, 1.f, 1e-3f);
}

TEST_F(RigidbodyTest, SleepHoldsUntilWakeUp) {
  Rigidbody& body = *Ball("ball", {0, 10, 0}, 0.5f).GetComponent<Rigidbody>();
  Steps(1);
  // Put to sleep in mid-air, where gravity would move it at once if steps still simulated it.
  body.Sleep();
  EXPECT_TRUE(body.IsSleeping());
  const float y = body.transform().position().y;
  Steps(10);
  EXPECT_EQ(body.transform().position().y, y);
  body.WakeUp();
  EXPECT_FALSE(body.IsSleeping());
  Steps(5);
  EXPECT_LT(body.transform().position().y, y);
}

// One sample raised: the cells around it have triangles of different planes, so a body held to
// a vertical line settles where the sampled surface says only if both split cells alike.
TEST_F(RigidbodyTest, BodyFallingOntoAHeightfieldRestsAtTheSampledHeight) {
  GameObject& ground = GameObject::Create("ground");
  ground.transform().SetPosition({-1, 0.5f, -1});
  auto& terrain = ground.AddComponent<engine::TerrainCollider>();
  // The middle sample, 2 high, stands at world (1, 1) because the object sits at (-1, -1); the
  // object's own height adds 0.5 to each sample.
  ASSERT_TRUE(terrain.SetHeights(3, 3, {0, 0, 0, 0, 2, 0, 0, 0, 0}, 2.f, 2.f));
  EXPECT_FLOAT_EQ(terrain.SampleHeight(-1, -1), 0.5f);
  EXPECT_FLOAT_EQ(terrain.SampleHeight(1, 1), 2.5f);
  EXPECT_FLOAT_EQ(terrain.SampleHeight(-0.4f, -0.4f), 0.5f) << "flat triangle";
  // The point is 0.8 across the cell both ways, beyond the diagonal between the two low corners,
  // so the height is (0.8 + 0.8 - 1) * 2 + 0.5 = 1.7. A bilinear blend of the four corners would
  // give 1.78.
  EXPECT_FLOAT_EQ(terrain.SampleHeight(0.6f, 0.6f), 1.7f) << "raised triangle";
  EXPECT_FLOAT_EQ(terrain.SampleHeight(-50, 1), 0.5f) << "clamped to the edge";

  const float radius = 0.25f;
  // Points on the flat triangle, the raised one, and a sloped one of the next cell.
  const Vector3 drops[] = {{-0.4f, 0, -0.4f}, {0.6f, 0, 0.6f}, {2.f, 0, -0.5f}};
  std::vector<Rigidbody*> bodies;
  for (Vector3 d : drops) {
    const float top = terrain.SampleHeight(d.x, d.z) + 1.5f;
    Rigidbody& body = *Ball("drop", {d.x, top, d.z}, radius).GetComponent<Rigidbody>();
    // Without this the balls would roll down the slopes and come to rest somewhere other than the
    // point being compared.
    body.SetConstraints(RigidbodyConstraints::kFreezePositionX |
                        RigidbodyConstraints::kFreezePositionZ |
                        RigidbodyConstraints::kFreezeRotation);
    bodies.push_back(&body);
  }
  Steps(150);
  for (size_t i = 0; i < bodies.size(); ++i) {
    const Vector3 d = drops[i];
    // A sphere touches a plane of slope (gx, gz) one radius along its normal, which puts its
    // centre radius * sqrt(1 + gx^2 + gz^2) above the surface point below it.
    const float e = 0.01f;
    const float h0 = terrain.SampleHeight(d.x, d.z);
    // The slopes are measured over a distance so short that both samples lie on the same triangle.
    const float gx = (terrain.SampleHeight(d.x + e, d.z) - h0) / e;
    const float gz = (terrain.SampleHeight(d.x, d.z + e) - h0) / e;
    // For the third drop the surface is at 1 and rises 1 per unit along Z only, so the centre
    // rests at 1 + 0.25 * sqrt(2), about 1.354.
    const float expected = h0 + radius * std::sqrt(1.f + gx * gx + gz * gz);
    EXPECT_NEAR(bodies[i]->transform().position().y, expected, 0.02f) << "drop " << i;
    EXPECT_NEAR(bodies[i]->velocity().magnitude(), 0.f, 0.05f) << "drop " << i;
  }
  // Queries see the same surface.
  engine::RaycastHit hit;
  // This point is on the raised triangle, 0.9 and 0.6 across its cell, where the surface is at
  // 1.5.
  ASSERT_TRUE(engine::Physics::Raycast({0.8f, 10, 0.2f}, {0, -1, 0}, hit));
  EXPECT_EQ(hit.collider, &terrain);
  EXPECT_NEAR(hit.point.y, terrain.SampleHeight(0.8f, 0.2f), 1e-3f);
}

}  // namespace
}  // namespace physics_test
