/*
 * Drives single creatures through their movement states on flat ground and checks speed, heading,
 * posture and animation. The usual path is to build a creature, set its target, state and body by
 * hand as the game would, then step the harness and read the rigidbody or transform. Where a
 * decision can be tested alone, the method is called directly and no physics is involved.
 * Creatures that are to run have their idle patrol stopped first, because the patrol steers the
 * same body. Contacts are passed in as hand-made collisions that name just the other object.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/rigidbody.h"
#include "game/core/scene_contract.h"
#include "game/creatures/enemy.h"
#include "game/creatures/enemy_actions.h"
#include "game/creatures/physical_idle_movement.h"
#include "tests/scenarios/creatures/creature_fixture.h"

namespace {

using creature_test::CreatureTest;
using game::Constants;

// Leaves out y, so falling or rising doesn't count as running: a velocity of (3, -20, 4) gives 5.
float HorizontalSpeed(const engine::Rigidbody& body) {
  const engine::Vector3 v = body.velocity();
  return std::sqrt(v.x * v.x + v.z * v.z);
}

TEST_F(CreatureTest, RunningSpeedIsScaledByThePhysicsStep) {
  struct Case {
    int speed;
    float unitsPerSecond;
  };
  // The expected figure is speed times a 0.02 s physics step: 300 gives 6 and 450 gives 9. Zero
  // must leave the creature standing.
  const Case cases[] = {{300, 6.f}, {450, 9.f}, {0, 0.f}};
  // Each case adds 40 before use, so the wolves stand at x = -60, -20 and 20, clear of each other
  // and well inside the ground's edge at 200.
  float x = -100.f;
  for (const Case& c : cases) {
    game::Enemy& e = Placed(game::templates::kWolf, {x += 40.f, 1.f, 0.f});
    e.speed = c.speed;
    engine::GameObject& prey = harness.scene().CreateObject("Prey");
    prey.transform().SetPosition(e.transform().position() + engine::Vector3{0.f, 0.f, 50.f});
    e.playerTransform = &prey.transform();
    // As a provocation does; then lifted clear of the ground so no friction blurs the figure.
    e.StopIdleMovement(false);
    e.EnableComponents(true, false);
    e.RelaxBody();
    e.SetState(Constants::kEnemyRunning);
    e.transform().SetPosition(e.transform().position() + engine::Vector3{0.f, 50.f, 0.f});
    // Faces the prey, which is 50 ahead along z, so the run needs no turn that could cost speed.
    e.transform().SetForward(engine::Vector3::forward);
    harness.Step(10);
    EXPECT_NEAR(HorizontalSpeed(*e.myRigidbody), c.unitsPerSecond, 0.05f) << c.speed;
  }
}

TEST_F(CreatureTest, FleeingVeersAwayOnlyWhenThePathClimbsOrFalls) {
  // Built but never stepped, so it stays at the origin and the pursuer's world position is also
  // its position relative to the creature.
  game::Enemy& e = Creature(game::templates::kFawn, {0.f, 0.f, 0.f});
  engine::GameObject& pursuer = harness.scene().CreateObject("Pursuer");
  e.playerTransform = &pursuer.transform();
  // The level cases differ by at most 0.1 in height over 10 of distance; the veering ones differ
  // by 2 over about 10. The last two mirror both side and height, and the result keeps its size
  // and changes sign.
  struct Case {
    engine::Vector3 pursuerAt;
    bool veers;
    float sideways;  // local x of the new heading per unit forward
  };
  // The creature faces +z; a pursuer on its left (-x) sends it right, and the other way round.
  const Case cases[] = {
      {{0.f, 0.f, -10.f}, false, 0.f},    // level: keeps its heading
      {{0.f, 0.1f, -10.f}, false, 0.f},   // 0.01 of a climb: inside the dead band
      {{-3.f, 2.f, -10.f}, true, 0.4f},   // pursuer left and above
      {{3.f, -2.f, -10.f}, true, -0.4f},  // pursuer right and below
  };
  // A heading off both axes, so finding it unchanged shows that the method left it alone.
  const engine::Vector3 kept{0.3f, 0.f, 0.9f};
  for (const Case& c : cases) {
    pursuer.transform().SetPosition(c.pursuerAt);
    // Set again for each case, because a veering case overwrites it.
    e.targetDir = kept;
    e.CalculateMoveDirection();
    if (!c.veers) {
      EXPECT_EQ(e.targetDir, kept);
      continue;
    }
    // Measured in the creature's own frame and as a ratio, so the length of the new vector doesn't
    // matter: 0.4 means 0.4 to the right for each unit forward.
    const engine::Vector3 local = e.transform().InverseTransformDirection(e.targetDir);
    EXPECT_NEAR(local.x / local.z, c.sideways, 1e-4f);
    EXPECT_NEAR(local.y, 0.f, 1e-4f);
  }
}

TEST_F(CreatureTest, APreyStartsOffTheWayThePursuerFacesAndAFoeKeepsItsOwnHeading) {
  game::Enemy& prey = Creature(game::templates::kFawn);
  game::Enemy& foe = Creature(game::templates::kWolf, {20.f, 2.f, 0.f});
  engine::GameObject& pursuer = harness.scene().CreateObject("Pursuer");
  // Faces +x, across the creatures' own heading, so the prey's result can't be mistaken for the
  // way it already faced.
  pursuer.transform().SetForward(engine::Vector3::right);
  prey.CalculateInitialDirection(pursuer.transform());
  foe.CalculateInitialDirection(pursuer.transform());
  EXPECT_EQ(prey.targetDir, engine::Vector3::right);
  EXPECT_EQ(foe.targetDir, foe.transform().forward());
}

TEST_F(CreatureTest, AFishOnLandTurnsBackOnceAndRunsAgainWithItsBodyAwake) {
  engine::GameObject& lake = harness.scene().CreateObject("Lake");
  lake.tag = "Water";
  lake.layer = game::layers::kWater;
  // Centred at 0.5 and 1 high, the water lies on the ground with its surface at y = 1, under the
  // fish's starting point.
  lake.transform().SetPosition({0.f, 0.5f, 100.f});
  lake.AddComponent<engine::BoxCollider>().SetSize({40.f, 1.f, 40.f});
  harness.Step();
  game::Enemy& fish = Placed(game::templates::kFish, {0.f, 3.f, 100.f});
  ASSERT_EQ(fish.State(), Constants::kEnemyIdle);
  // Placed dormant, its forced turn begins as it slides out of the water.
  fish.transform().SetForward(engine::Vector3::forward);
  engine::Collision leaving;
  leaving.gameObject = &lake;
  fish.OnCollisionExit(leaving);
  ASSERT_EQ(fish.State(), Constants::kEnemeyChangingForcedDirection);
  // The forced heading is the reverse of the way the fish faced when it left the water: forward
  // becomes back.
  EXPECT_EQ(fish.targetForcedDir, engine::Vector3::back);
  fish.OnCollisionExit(leaving);  // a second exit during the turn does not restart it
  EXPECT_EQ(fish.targetForcedDir, engine::Vector3::back);

  int steps = 0;
  // The cap keeps a turn that never ends from hanging the test; the state check below then reports
  // it.
  while (fish.State() == Constants::kEnemeyChangingForcedDirection && steps < 200) {
    harness.Step();
    ++steps;
  }
  ASSERT_EQ(fish.State(), Constants::kEnemyRunning);
  const engine::Vector3 f = fish.transform().forward();
  EXPECT_LT(engine::Vector3::Distance(f, engine::Vector3::back), 0.1f);
  EXPECT_NEAR(f.y, 0.f, 1e-4f);  // turned about the up axis, not over its back
  // Velocity doesn't move a kinematic body, so a fish left dormant after the turn would be in the
  // running state without getting anywhere.
  EXPECT_FALSE(fish.myRigidbody->isKinematic());
  EXPECT_TRUE(fish.GetComponent<engine::Collider>()->enabled());
}

TEST_F(CreatureTest, ThePatrolTurnsAroundAtEachEndPoint) {
  game::Enemy& e = Placed(game::templates::kFawn, {0.f, 1.f, 0.f});
  auto& patrol = *e.GetComponent<game::PhysicalIdleMovement>();
  ASSERT_TRUE(patrol.canMove);
  const engine::Vector3 start = e.transform().position();
  // The beat runs from 15 ahead of the starting point to 15 behind it, and the far point ahead
  // comes first.
  EXPECT_LT(engine::Vector3::Distance(patrol.targetPos1, start + engine::Vector3::forward * 15.f),
            1e-3f);
  EXPECT_LT(engine::Vector3::Distance(patrol.targetPos2, start + engine::Vector3::back * 15.f),
            1e-3f);
  EXPECT_EQ(patrol.targetPos, patrol.targetPos1);

  // Seen: awake and walking toward the first end point until within 10 of it, then about-turn.
  e.EnableComponents(true, true);
  harness.Step(2);
  EXPECT_GT(e.myRigidbody->velocity().z, 0.f);
  int frames = 0;
  while (patrol.targetPos == patrol.targetPos1 && frames < 600) {
    harness.Step();
    ++frames;
  }
  ASSERT_EQ(patrol.targetPos, patrol.targetPos2);
  // The turn comes at 10 from the end point, not on it. Starting 15 away, the creature walks only
  // about 5 before this first turn.
  EXPECT_NEAR(engine::Vector3::Distance(e.transform().position(), patrol.targetPos1), 10.f, 0.5f);
  EXPECT_LT(engine::Vector3::Distance(e.transform().forward(), engine::Vector3::back), 1e-3f);

  // Out of view it stops, resumable; provoked it stops for good.
  e.EnableComponents(false, true);
  EXPECT_FALSE(patrol.canMove);
  e.EnableComponents(true, true);
  EXPECT_TRUE(patrol.canMove);
  // Unlike the pause for leaving the view, this stop can't be undone: ContinueIdleMovement
  // afterwards has no effect.
  e.StopIdleMovement(false);
  e.ContinueIdleMovement();
  EXPECT_FALSE(patrol.canMove);
}

TEST_F(CreatureTest, AStoppedRunnerBrakesToAStandstill) {
  game::Enemy& e = Placed(game::templates::kWolf, {0.f, 1.f, 0.f});
  engine::GameObject& prey = harness.scene().CreateObject("Prey");
  prey.transform().SetPosition({0.f, 0.f, 80.f});
  e.speed = 400;
  e.playerTransform = &prey.transform();
  e.EnableComponents(true, false);
  e.StopIdleMovement(false);
  e.RelaxBody();
  e.SetState(Constants::kEnemyRunning);
  harness.Step(20);
  // Full speed is 400 * 0.02 = 8, so 7 shows that the run was well under way before the brake is
  // tested.
  ASSERT_GT(HorizontalSpeed(*e.myRigidbody), 7.f);
  e.shouldStop = true;  // as Stop() does, without the freeze, to watch the brake itself
  harness.Step(40);
  EXPECT_LT(HorizontalSpeed(*e.myRigidbody), 0.05f);
  // The prey is still far off at z = 80, so the attack animation comes from the stop and not from
  // reaching it.
  EXPECT_EQ(e.myAnimator->GetCurrentStateInfo().name, "Attack");
}

TEST_F(CreatureTest, RunningAwayHeadsStraightFromThePlayerAndOnlyOwnedCopiesMove) {
  game::Enemy& e = Placed(game::templates::kWolf, {0.f, 1.f, 0.f});
  engine::GameObject& pursuer = harness.scene().CreateObject("Pursuer");
  pursuer.transform().SetPosition(e.transform().position() + engine::Vector3{-10.f, 0.f, 0.f});
  e.playerTransform = &pursuer.transform();
  e.StopIdleMovement(false);
  e.EnableComponents(true, false);
  e.RunAway();
  ASSERT_EQ(e.State(), Constants::kEnemyRunAway);
  // A body frozen on every axis couldn't flee, so RunAway has to release it.
  EXPECT_NE(e.myRigidbody->constraints(), engine::RigidbodyConstraints::kFreezeAll);
  // The pursuer stands 10 away on the -x side, which makes straight away +x.
  EXPECT_LT(engine::Vector3::Distance(e.targetDir, engine::Vector3::right), 1e-3f);
  e.RunAway();  // already running away: nothing changes
  harness.Step(60);
  EXPECT_GT(e.transform().position().x, 1.f);
  EXPECT_GT(e.transform().forward().x, 0.9f);

  // A copy steered from elsewhere stands as its owner tells it.
  e.isControllable = false;
  // Cleared after control is given up, so any speed found later would have been added by the
  // creature's own steering.
  e.myRigidbody->SetVelocity(engine::Vector3::zero);
  harness.Step(5);
  EXPECT_LT(HorizontalSpeed(*e.myRigidbody), 0.05f);
}

TEST_F(CreatureTest, AnObstacleOnTheLineAheadTurnsTheRunnerUntilTheWayIsClear) {
  game::Enemy& e = Placed(game::templates::kWolf, {0.f, 1.f, 0.f});
  e.StopIdleMovement(false);
  e.EnableComponents(true, false);
  e.SetState(Constants::kEnemyRunning);
  engine::GameObject& rock = harness.scene().CreateObject("Rock");
  rock.tag = "Terrain";
  // The rock's centre is 0.5 short of the line's end and it is 0.5 deep, so it covers the stretch
  // from 0.75 to 0.25 before the end and the line must cross it.
  rock.transform().SetPosition(e.lineCastEnd->position() - e.transform().forward() * 0.5f);
  rock.AddComponent<engine::BoxCollider>().SetSize({2.f, 2.f, 0.5f});
  // Lets the physics world take in the new collider before the line is cast.
  harness.Step();
  const float heading = e.transform().eulerAngles().y;
  e.CheckInFront();
  EXPECT_EQ(e.State(), Constants::kEnemyChangingDirection);
  EXPECT_NE(e.transform().eulerAngles().y, heading);
  // Turning aside still counts as provoked; the creature hasn't gone back to idling.
  EXPECT_TRUE(e.IsProvoked());

  engine::Destroy(rock);
  // The removal gets a step to take effect, otherwise the next cast could still meet the rock.
  harness.Step();
  e.CheckInFront();
  EXPECT_EQ(e.State(), Constants::kEnemyRunning);
}

TEST_F(CreatureTest, ARunnerLeansWithTheSlopeAndStandsUprightOnAnythingElse) {
  engine::GameObject& hill = harness.scene().CreateObject("Hill");
  // The tag is the difference that matters here: the hill is terrain, while the crate below has no
  // tag and must not tilt its wolf.
  hill.tag = "Terrain";
  hill.transform().SetPosition({100.f, 0.f, 0.f});
  hill.transform().SetEulerAngles({0.f, 0.f, 20.f});
  hill.AddComponent<engine::BoxCollider>().SetSize({30.f, 1.f, 30.f});
  engine::GameObject& crate = harness.scene().CreateObject("Crate");
  crate.transform().SetPosition({-100.f, 0.f, 0.f});
  crate.AddComponent<engine::BoxCollider>().SetSize({10.f, 1.f, 10.f});
  harness.Step();

  game::Enemy& onHill = Creature(game::templates::kWolf, {100.f, 1.2f, 0.f});
  game::Enemy& onCrate = Creature(game::templates::kWolf, {-100.f, 0.6f, 0.f});
  harness.Step();
  // Starts tilted by 10 and 5 with a heading of 45. The tilt has to go and the heading has to
  // stay.
  onCrate.transform().SetEulerAngles({10.f, 45.f, 5.f});
  // AdjustRotation is called by hand once per step, with enough rounds for a gradual turn to
  // settle.
  for (int i = 0; i < 120; ++i) {
    onHill.AdjustRotation();
    onCrate.AdjustRotation();
    harness.Step();
  }
  const engine::Vector3 hillNormal = hill.transform().up();
  EXPECT_LT(engine::Vector3::Angle(onHill.transform().up(), hillNormal), 2.f);
  EXPECT_LT(engine::Vector3::Angle(onCrate.transform().up(), engine::Vector3::up), 0.1f);
  EXPECT_NEAR(onCrate.transform().eulerAngles().y, 45.f, 0.5f);
}

TEST_F(CreatureTest, AFlyerRisesWhenProvokedAndItsBodySinksToTheGroundWhenDead) {
  game::Enemy& e = Placed(game::templates::kWolf, {0.f, 1.f, 0.f});
  // A wolf becomes a flyer through these fields alone. The heights are local to the model, so the
  // creature's root can stay where it is while the model rises.
  e.canFly = true;
  e.normalModelYPos = 0.f;
  e.flyingModelYPos = 4.f;
  e.deathModelYPos = -0.2f;
  engine::Transform& model = e.model->transform();
  e.SetState(Constants::kEnemyRunning);
  e.SetFlyingModelPos(false);
  // The model moves toward its target over time, so the height is read only after 4 s. The target
  // itself changes at once and is checked without waiting.
  harness.Advance(4.0);
  EXPECT_NEAR(model.localPosition().y, 4.f, 0.05f);
  e.SetFlyingModelPos(true);  // attacking in the air: half height
  EXPECT_EQ(e.targetModelYPos, 2.f);

  e.Die(false);
  // Death replaces the attack height of 2 straight away, and the model then sinks slightly below
  // its normal height of 0.
  EXPECT_EQ(e.targetModelYPos, -0.2f);
  harness.Advance(4.0);
  EXPECT_NEAR(model.localPosition().y, -0.2f, 0.05f);
}

TEST_F(CreatureTest, WaterContactsSwitchBetweenSwimmingAndRunning) {
  engine::GameObject& lake = harness.scene().CreateObject("Lake");
  // No collider is needed: the handlers are called directly and the tag marks the object as water.
  lake.tag = "Water";
  game::Enemy& e = Placed(game::templates::kWolf, {0.f, 1.f, 0.f});
  // Set before the contacts, so that leaving the water has a run to go back to.
  e.SetState(Constants::kEnemyRunning);
  engine::Collision touch;
  touch.gameObject = &lake;
  e.OnCollisionEnter(touch);
  EXPECT_TRUE(e.isOnWater);
  EXPECT_EQ(e.myAnimator->GetCurrentStateInfo().name, "Swim");
  e.OnCollisionExit(touch);
  EXPECT_FALSE(e.isOnWater);
  EXPECT_EQ(e.myAnimator->GetCurrentStateInfo().name, "Run");
  EXPECT_EQ(e.State(), Constants::kEnemyRunning);  // only water-only creatures turn back
}

}  // namespace
