/*
 * Checks the two things the animation component does: it passes the controller's horizontal speed
 * to an Animator on a child object, and it pushes bodies the controller bumps into. Speed is
 * tested with a real Move followed by a frame, while bumps are handed straight to the collision
 * callback, so no contact has to be staged.
 */
#include "game/player/character_animation.h"

#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/rigidbody.h"
#include "tests/support/harness.h"

namespace game_test {
namespace {

class CharacterAnimationTest : public ::testing::Test {
 protected:
  // A reference member must be bound in the initializer list, and that needs the scene, so harness
  // has to stay declared before extra. The child Animator gets its parameters before the animation
  // component is added and the first frame runs.
  CharacterAnimationTest() : extra(harness.scene().CreateObject("Extra")) {
    controller = &extra.AddComponent<engine::CharacterController>();
    engine::AnimatorController rig;
    rig.states.push_back({"Idle", 1.f, true});
    rig.parameters.push_back(engine::AnimatorParameter::Float("Speed"));
    rig.parameters.push_back(engine::AnimatorParameter::Bool("Moving"));
    animator =
        &harness.scene().CreateObject("Model", &extra.transform()).AddComponent<engine::Animator>();
    animator->SetController(rig);
    animation = &extra.AddComponent<game::CharacterAnimation>();
    harness.Step();
  }

  // Gravity is off so that any velocity read afterwards comes from the push alone.
  engine::Rigidbody& Prop(bool kinematic) {
    engine::GameObject& go = harness.scene().CreateObject("Crate");
    go.AddComponent<engine::BoxCollider>();
    auto& body = go.AddComponent<engine::Rigidbody>();
    body.SetIsKinematic(kinematic);
    body.SetUseGravity(false);
    return body;
  }

  testing_support::Harness harness;
  engine::GameObject& extra;
  engine::CharacterController* controller = nullptr;
  engine::Animator* animator = nullptr;
  game::CharacterAnimation* animation = nullptr;
};

TEST_F(CharacterAnimationTest, TheAnimatorFollowsTheControllersHorizontalSpeed) {
  harness.Step();
  EXPECT_FLOAT_EQ(animator->GetFloat("Speed"), 0.f);
  EXPECT_FALSE(animator->GetBool("Moving"));
  // 2.5 units a second across and a fall: only the horizontal part counts.
  const float dt = 1.f / 60.f;
  // Move takes a displacement, so the speed is multiplied by the frame time. A speed of 2.5 is
  // expected to reach the Animator as 0.5, a fifth of it.
  controller->Move({2.5f * dt, -3.f * dt, 0.f});
  harness.Step();
  EXPECT_NEAR(animator->GetFloat("Speed"), 0.5f, 0.02f);
  EXPECT_TRUE(animator->GetBool("Moving"));
}

TEST_F(CharacterAnimationTest, ABumpPushesOnlyLooseBodiesAndNotWhenTheMovePointsSteeplyDown) {
  struct Case {
    const char* what;
    bool kinematic;
    engine::Vector3 direction;
    bool pushed;
  };
  // The two downward cases bracket the limit: a direction with y = -0.2 still pushes, one with y =
  // -0.5 does not.
  const Case cases[] = {
      {"a crate walked into", false, {1.f, 0.f, 0.f}, true},
      {"a crate stepped onto from above", false, {0.f, -0.5f, 0.866f}, false},
      {"a crate brushed while going down a slope", false, {0.f, -0.2f, 0.98f}, true},
      {"a kinematic crate", true, {1.f, 0.f, 0.f}, false},
  };
  for (const Case& c : cases) {
    // The crates all appear at the same place, which does no harm because no frame is stepped in
    // this loop.
    engine::Rigidbody& body = Prop(c.kinematic);
    engine::ControllerColliderHit hit;
    hit.controller = controller;
    hit.rigidbody = &body;
    hit.collider = body.gameObject().GetComponent<engine::BoxCollider>();
    hit.gameObject = &body.gameObject();
    hit.moveDirection = c.direction;
    animation->OnControllerColliderHit(hit);
    const engine::Vector3 v = body.velocity();
    if (c.pushed) {
      EXPECT_NEAR(v.x, c.direction.x * animation->pushPower, 1e-3f) << c.what;
      // The downward part is dropped, not passed on: the slope case has y = -0.2, yet the crate
      // gets only its 0.98 share along z.
      EXPECT_NEAR(v.y, 0.f, 1e-3f) << c.what;
      EXPECT_NEAR(v.z, c.direction.z * animation->pushPower, 1e-3f) << c.what;
    } else {
      EXPECT_FLOAT_EQ(v.magnitude(), 0.f) << c.what;
    }
  }
  engine::ControllerColliderHit wall;  // a static collider: nothing to push, nothing breaks
  wall.moveDirection = {1.f, 0.f, 0.f};
  animation->OnControllerColliderHit(wall);
}

}  // namespace
}  // namespace game_test
