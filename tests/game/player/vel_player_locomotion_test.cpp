/*
 * Builds a player through the shared PlayerTest fixture and checks its creation, movement input,
 * sprinting, guarded state changes and footing on slopes. Movement tests call Build, then
 * Introduced, then Move; what Move decides shows at once in State and movingVec, while turning,
 * driving and the idle test need frames from the harness. The parameterized suites derive from
 * PlayerTest too, so table rows run against the same player, body, ground and session members.
 * Some tests write the player's state field directly, to start from a state without playing
 * through whatever leads to it.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/math/vector3.h"
#include "game/core/constants.h"
#include "tests/game/player/player_fixture.h"

namespace game_test {
namespace {

using PS = game::Constants::PlayerState;

// [SECTION] Creation

struct GrowthCase {
  int32_t totalPoints;  // adventure points ever earned: 1000 per level
  int32_t attack;
  float scale;
  // Expected from DamageValue right after Build, so it is the attack held to at most 200.
  int32_t damage;
};

class PlayerGrowthTest : public PlayerTest, public ::testing::WithParamInterface<GrowthCase> {};

TEST_P(PlayerGrowthTest, ScaleFollowsTheLevelAndDamageIsCappedAtCreation) {
  const GrowthCase c = GetParam();
  // Points and attack go in before Build, because the scale and the capped damage are settled
  // while the player is created. At 1000 points a level, 8000 points give level 9 and a scale of
  // 1.1.
  game::Controller::UpdateCurrency(c.totalPoints);
  game::Controller::SetAttack(c.attack);
  Build();
  const engine::Vector3 scale = player->transform().localScale();
  EXPECT_NEAR(scale.x, c.scale, 1e-5f);
  EXPECT_NEAR(scale.y, c.scale, 1e-5f);
  EXPECT_NEAR(scale.z, c.scale, 1e-5f);
  EXPECT_EQ(player->DamageValue(), c.damage);
  // The cap belongs to creation only: an upgrade refresh takes the stored value as it is.
  player->UpdateDamageValue();
  // With 250 stored, creation gave 200 and the refresh now gives the full 250.
  EXPECT_EQ(player->DamageValue(), c.attack);
}

// The scale gains 0.1 by level 9 and another 0.1 by level 17; level 40 shows that it stops at 1.2.
// An attack of 200 sits exactly on the cap, while 250 and 1000 lie above it.
INSTANTIATE_TEST_SUITE_P(Levels, PlayerGrowthTest,
                         ::testing::Values(GrowthCase{0, 40, 1.f, 40},         // level 1
                                           GrowthCase{8000, 200, 1.1f, 200},   // level 9
                                           GrowthCase{16000, 250, 1.2f, 200},  // level 17
                                           GrowthCase{39000, 1000, 1.2f, 200}  // level 40
                                           ));

TEST_F(PlayerTest, StartsIdleOnTheGroundBelowItsSpawnPoint) {
  // Must be set before Build. The height of 6 is well above the ground, so the y near 0 checked
  // below shows that the player was put down on it.
  spawnPosition = {3.f, 6.f, -2.f};
  Build();
  EXPECT_EQ(player->State(), game::Constants::kPlayerIdle);
  const engine::Vector3 p = player->transform().position();
  EXPECT_NEAR(p.x, 3.f, 1e-3f);
  EXPECT_NEAR(p.y, 0.f, 0.05f);
  EXPECT_NEAR(p.z, -2.f, 1e-3f);
  EXPECT_FLOAT_EQ(player->groundedModelYPos, 0.04f);  // the model's own height
  EXPECT_FALSE(player->IsCameraRotationComplete());

  // Going home returns to the spot the cat was placed at, not to where its object was made.
  player->transform().SetPosition({40.f, 0.f, 25.f});
  // Moving to (40, 25) first gives the check its worth: a call that did nothing would leave x at
  // 40 instead of 3.
  player->MovePlayerToHomePosition();
  const engine::Vector3 home = player->transform().position();
  EXPECT_NEAR(home.x, 3.f, 1e-3f);
  EXPECT_NEAR(home.z, -2.f, 1e-3f);
}

// [SECTION] Movement input

struct MoveCase {
  // Becomes the end of the test's name, so googletest needs it unique and made of letters, digits
  // or underscores.
  const char* name;
  engine::Vector2 axis;  // joystick axis, -1..1 each
  // State straight after Move, before any frame has run.
  PS afterMove;
  // State after one frame, in which the idle test may overrule what Move picked.
  PS afterAFrame;
};

class PlayerMoveTest : public PlayerTest, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(PlayerMoveTest, ScaledJoystickInputPicksWalkOrRunAndTheIdleTestFollows) {
  const MoveCase c = GetParam();
  Build();
  Introduced();
  // The session controller's scaling, as its movement event hands the axis on.
  const engine::Vector2 scaled{c.axis.x * session->joystickMultiplier.x,
                               c.axis.y * session->joystickMultiplier.y};
  player->Move(scaled.x, scaled.y);
  EXPECT_EQ(player->State(), c.afterMove);
  // The player keeps the scaled vector it was handed, not the raw axis.
  EXPECT_EQ(player->movingVec, scaled);
  harness.Step();
  EXPECT_EQ(player->State(), c.afterAFrame);
}

// 3.9 / 12 is 0.325, just under a third, and walks; a third itself already runs, so the limit
// belongs to running. Only a small forward push walks: backing up, sideways pushes and even zero
// input come out of Move as running. Zero input becomes idle only when the next frame looks at it.
INSTANTIATE_TEST_SUITE_P(
    Thresholds, PlayerMoveTest,
    ::testing::Values(
        MoveCase{"BelowAThirdWalks", {0.f, 3.9f / 12.f}, PS::kPlayerWalking, PS::kPlayerWalking},
        MoveCase{"AThirdRuns", {0.f, 1.f / 3.f}, PS::kPlayerRunning, PS::kPlayerRunning},
        MoveCase{"FullForwardRuns", {0.f, 1.f}, PS::kPlayerRunning, PS::kPlayerRunning},
        MoveCase{"BackingUpRuns", {0.f, -0.5f}, PS::kPlayerRunning, PS::kPlayerRunning},
        MoveCase{"StandingStillIsIdleNextFrame", {0.f, 0.f}, PS::kPlayerRunning, PS::kPlayerIdle},
        // The idle test is lopsided on purpose: a small rightward push lets it pass, a
        // small leftward one keeps the cat turning on the spot.
        MoveCase{"SmallRightPushIsIdle", {0.02f, 0.f}, PS::kPlayerRunning, PS::kPlayerIdle},
        MoveCase{
            "SmallLeftPushKeepsRunning", {-0.0125f, 0.f}, PS::kPlayerRunning, PS::kPlayerRunning}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlayerTest, InputIsIgnoredBeforeTheIntroductionAndWhileLocked) {
  Build();
  player->Move(0.f, 10.f);
  EXPECT_EQ(player->State(), PS::kPlayerIdle);
  EXPECT_EQ(player->movingVec, engine::Vector2::zero);
  Introduced();
  // An input of (3, 10) would otherwise mean running, so an unchanged state shows that Move turned
  // it away. movingVec has to stay zero in each round, or input refused in one state would take
  // effect in a later one.
  for (PS locked : {PS::kPlayerJumping, PS::kPlayerAttacking, PS::kPlayerDead}) {
    SCOPED_TRACE(game::Constants::PlayerStateName(locked));
    player->state = locked;
    player->Move(3.f, 10.f);
    EXPECT_EQ(player->State(), locked);
    EXPECT_EQ(player->movingVec, engine::Vector2::zero);
  }
}

TEST_F(PlayerTest, FullSidewaysPushTurnsEightyDegreesPerSecond) {
  Build();
  Introduced();
  player->Move(session->joystickMultiplier.x * 1.f, 0.f);
  harness.Advance(0.5);
  EXPECT_EQ(player->State(), PS::kPlayerRunning);  // turning on the spot
  // 80 degrees a second for half a second makes 40. The slack of 1.5 degrees is less than 0.02 s
  // of turning.
  EXPECT_NEAR(player->transform().eulerAngles().y, 40.f, 1.5f);
  // Sideways input only turns the player; without a forward part the body must stay where it was.
  const engine::Vector3 p = player->transform().position();
  EXPECT_NEAR(p.x, 0.f, 0.05f);
  EXPECT_NEAR(p.z, 0.f, 0.05f);
}

TEST_F(PlayerTest, WalkingDrivesTheBodyForwardAtTheInputSpeed) {
  Build();
  Introduced();
  player->Move(0.f, 3.f);
  harness.Advance(1.0);
  EXPECT_EQ(player->State(), PS::kPlayerWalking);
  // The player has not turned, so its forward is the world's z axis. An input of 3 becomes 3 units
  // a second, and one second of frames brings it close to z = 3.
  EXPECT_NEAR(body->velocity().z, 3.f, 0.05f);
  EXPECT_NEAR(player->transform().position().z, 3.f, 0.25f);
  EXPECT_NEAR(player->transform().position().x, 0.f, 0.05f);
  // The animator gets the same forward value as the body, not one scaled to 0..1.
  EXPECT_FLOAT_EQ(animator->GetFloat("SpeedY"), 3.f);
}

TEST_F(PlayerTest, AJumpZeroesTheInputSoTheNextFrameIsIdle) {
  Build();
  Introduced();
  int jumps = 0;
  player->onJump.Add([&] { ++jumps; });
  player->Move(0.f, 8.f);
  // Jump raises onJump and clears movingVec within the call, so the forward 8 is already gone when
  // the next frame tests for idle.
  player->Jump();
  EXPECT_EQ(jumps, 1);
  EXPECT_EQ(player->movingVec, engine::Vector2::zero);
  player->state = PS::kPlayerJumping;  // as the action relay sets it
  harness.Step();
  // Zero input is enough for the frame to leave kPlayerJumping, a state in which Move refuses to
  // act.
  EXPECT_EQ(player->State(), PS::kPlayerIdle);
}

struct DoubleRunCase {
  const char* name;
  float stamina;  // 0..1
  float forward;
  // movingVec.y while sprinting: twice the forward input with stamina left, the plain input
  // without.
  float expectedY;
  PS expectedState;
};

class PlayerDoubleRunTest : public PlayerTest,
                            public ::testing::WithParamInterface<DoubleRunCase> {};

TEST_P(PlayerDoubleRunTest, SprintDoublesForwardInputOnlyWhileStaminaLasts) {
  const DoubleRunCase c = GetParam();
  Build();
  Introduced();
  int starts = 0;
  int ends = 0;
  player->onHighSpeedStart.Add([&] { ++starts; });
  player->onHighSpeedEnd.Add([&] { ++ends; });
  // Set before the sprint starts, since the doubling depends on stamina being left when Move is
  // called.
  session->survival->SetStamina(c.stamina);
  player->StartDoubleRun();
  player->Move(0.f, c.forward);
  EXPECT_FLOAT_EQ(player->movingVec.y, c.expectedY);
  EXPECT_EQ(player->State(), c.expectedState);
  // The bar may show no more than the stamina that was set. The added 1e-6 lets the empty case
  // pass, where the fill and the stamina are both 0 and a strict comparison would fail.
  EXPECT_LT(staminaBar->fillAmount(), c.stamina + 1e-6f);
  player->EndDoubleRun();
  // The same input once more: after the sprint ends it must come through undoubled, whatever the
  // stamina.
  player->Move(0.f, c.forward);
  EXPECT_FLOAT_EQ(player->movingVec.y, c.forward);
  // Both events are raised once in the empty case too, so listeners get a matching start and end
  // even when the speed never rose.
  EXPECT_EQ(starts, 1);
  EXPECT_EQ(ends, 1);
}

// 2.5 doubled is 5, enough to run; left at 2.5 it stays a walk. The one input therefore shows the
// doubling in the state as well as in the number.
INSTANTIATE_TEST_SUITE_P(
    Stamina, PlayerDoubleRunTest,
    ::testing::Values(DoubleRunCase{"StaminaLeft", 1.f, 2.5f, 5.f, PS::kPlayerRunning},
                      DoubleRunCase{"Empty", 0.f, 2.5f, 2.5f, PS::kPlayerWalking}),
    [](const auto& info) { return std::string(info.param.name); });

// [SECTION] Guarded state change

struct GuardCase {
  PS from;
  PS to;
  // Passed as the second argument of SetState.
  bool forcing;
  // Whether the change goes through. A forced change into the same state counts as one.
  bool changes;
};

class PlayerSetStateTest : public PlayerTest, public ::testing::WithParamInterface<GuardCase> {};

TEST_P(PlayerSetStateTest, LockedStatesNeedForceAndDeadIsNeverLeft) {
  const GuardCase c = GetParam();
  Build();
  player->state = c.from;
  player->isHowling = true;  // a change that goes through stops the howl
  player->SetState(c.to, c.forcing);
  EXPECT_EQ(player->State(), c.changes ? c.to : c.from);
  // The howl tells an accepted change from a refused one where the state can't: idle to idle reads
  // the same either way, but only the forced call stops the howl.
  EXPECT_EQ(player->isHowling, !c.changes);
}

// Without force, idle, walking and taking damage can be left, while attacking and the jump phases
// hold. Force breaks those and may even enter the same state again. Dead is entered without force,
// but neither leaves nor restarts with it.
INSTANTIATE_TEST_SUITE_P(
    Table, PlayerSetStateTest,
    ::testing::Values(GuardCase{PS::kPlayerIdle, PS::kPlayerIdle, false, false},
                      GuardCase{PS::kPlayerIdle, PS::kPlayerIdle, true, true},
                      GuardCase{PS::kPlayerWalking, PS::kPlayerRunning, false, true},
                      GuardCase{PS::kPlayerTakingDamage, PS::kPlayerIdle, false, true},
                      GuardCase{PS::kPlayerAttacking, PS::kPlayerIdle, false, false},
                      GuardCase{PS::kPlayerAttacking, PS::kPlayerIdle, true, true},
                      GuardCase{PS::kPlayerAttacking, PS::kPlayerAttacking, true, true},
                      GuardCase{PS::kPlayerJumpingUp, PS::kPlayerWalking, false, false},
                      GuardCase{PS::kPlayerJumpingDown, PS::kPlayerIdle, true, true},
                      GuardCase{PS::kPlayerIdle, PS::kPlayerDead, false, true},
                      GuardCase{PS::kPlayerDead, PS::kPlayerIdle, false, false},
                      GuardCase{PS::kPlayerDead, PS::kPlayerIdle, true, false},
                      GuardCase{PS::kPlayerDead, PS::kPlayerDead, true, false}));

// [SECTION] Slope alignment

float AngleBetween(engine::Vector3 a, engine::Vector3 b) { return engine::Vector3::Angle(a, b); }

TEST_F(PlayerTest, AlignsItsUpWithATiltedTerrain) {
  Build({.tiltDegrees = 20.f});
  const engine::Vector3 normal = ground->transform().up();
  // Terrain alignment gets three seconds to come within a degree; the test on other ground expects
  // an upright stance after a single frame.
  harness.Advance(3.0);
  EXPECT_LT(AngleBetween(player->transform().up(), normal), 1.f);
}

TEST_F(PlayerTest, StandsUprightOnTiltedGroundThatIsNotTerrain) {
  // The tilt is the same 20 degrees as in the terrain test, so the different tag is what decides
  // that the slope is not followed.
  Build({.tiltDegrees = 20.f, .tag = "Untagged"});
  player->transform().SetRotation(engine::Quaternion::Euler(20.f, 30.f, 0.f));
  harness.Step();
  EXPECT_LT(AngleBetween(player->transform().up(), engine::Vector3::up), 0.01f);
  // Only the lean is removed; the heading of 30 degrees must survive the correction.
  EXPECT_NEAR(player->transform().eulerAngles().y, 30.f, 0.01f);
}

TEST_F(PlayerTest, LevelsOutAgainOnFlatTerrain) {
  Build();
  // A pitch of 15 degrees on flat ground checks that the alignment also works back towards level.
  player->transform().SetRotation(engine::Quaternion::Euler(15.f, 0.f, 0.f));
  harness.Advance(3.0);
  EXPECT_LT(AngleBetween(player->transform().up(), engine::Vector3::up), 1.f);
}

}  // namespace
}  // namespace game_test
