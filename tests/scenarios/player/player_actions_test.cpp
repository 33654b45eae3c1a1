/*
 * Drives the player's jump, attack, death and drink actions directly and compares the state, the
 * animation and the rigidbody afterwards. The state and the animation are separate results: a jump
 * during an attack changes the animation but not the state. Where physics or a scheduled call is
 * involved, the harness is stepped before the checks.
 */
#include "game/player/player_actions.h"

#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "game/player/vel_player.h"
#include "tests/scenarios/player/player_actions_fixture.h"

namespace game {
namespace {

TEST_F(PlayerActionsTest, JumpNeedsGroundAndKeepsAnAttackGoing) {
  player->isGrounded = false;
  actions->Jump();
  EXPECT_EQ(player->State(), Constants::kPlayerIdle);
  EXPECT_NE(AnimState(), "Jump");

  player->isGrounded = true;
  actions->Attack();
  ASSERT_EQ(player->State(), Constants::kPlayerAttacking);
  // Read before the jump, so the last check measures the lift of the impulse and not a speed the
  // body already had.
  const float upBefore = body->velocity().y;
  actions->Jump();
  harness.Step();
  EXPECT_EQ(player->State(), Constants::kPlayerAttacking);  // the state stays
  EXPECT_EQ(AnimState(), "Jump");                           // the jump still plays
  EXPECT_GT(body->velocity().y, upBefore + 1.f);            // and the impulse lifts
}

TEST_F(PlayerActionsTest, AttacksAlternateTheirAnimations) {
  actions->Attack();
  EXPECT_EQ(AnimState(), "Attack");
  actions->Attack();
  EXPECT_EQ(AnimState(), "Attack2");
  actions->Attack();
  EXPECT_EQ(AnimState(), "Attack");
}

TEST_F(PlayerActionsTest, DeathRunsOnceAndADeadCatNeitherBitesNorJumps) {
  actions->PlayerDeath();
  EXPECT_EQ(player->State(), Constants::kPlayerDead);
  EXPECT_EQ(AnimState(), "Dead");
  EXPECT_TRUE(player->animator()->GetBool("IsDead"));
  EXPECT_FALSE(player->gameObject().GetComponent<engine::Collider>()->enabled());
  EXPECT_EQ(body->constraints(), engine::RigidbodyConstraints::kFreezeAll);
  EXPECT_TRUE(player->IsInvoking("SendBackFamilyMembers"));

  // The first death's scheduled call has to be used up here. Otherwise it would still be pending
  // below and would look like a second scheduling.
  harness.Advance(1.5);  // the send-back has run
  actions->PlayerDeath();
  EXPECT_FALSE(player->IsInvoking("SendBackFamilyMembers"));  // not scheduled again

  EXPECT_TRUE(actions->Attack().empty());
  EXPECT_EQ(player->State(), Constants::kPlayerDead);
  actions->Jump();
  EXPECT_EQ(AnimState(), "Dead");
}

TEST_F(PlayerActionsTest, DrinkingWhileWalkingOnlySetsTheFlag) {
  // A deflection of 0.2 is enough to walk but not to run, and the drink pose must stay away while
  // the cat walks.
  ASSERT_TRUE(harness.DragJoystick({0.f, 0.2f}, 10));
  ASSERT_EQ(player->State(), Constants::kPlayerWalking);
  const float modelHeight = player->model->transform().localPosition().y;
  actions->StartDrink(true);
  EXPECT_TRUE(player->isDrinking);
  EXPECT_NE(AnimState(), "Eat");
  EXPECT_FLOAT_EQ(player->model->transform().localPosition().y, modelHeight);
  harness.ReleaseJoystick();
}

}  // namespace
}  // namespace game
