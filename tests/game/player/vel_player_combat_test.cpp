/*
 * Checks how the player takes damage and dies, howls, calls family members against a foe, picks
 * its sounds, and eats or carries carcasses. Build() has to run before the player is touched,
 * either in the test body or in the fixture's SetUp. Tests then call the player directly or press
 * HUD buttons, move simulated time on with Step or Advance, and read back states, events and audio
 * sources. Trigger contacts and timed effects show up only after that time has passed, which is
 * why checks on them follow a few steps.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/core/templates.h"
#include "engine/physics/sphere_collider.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "game/core/ui_controller.h"
#include "game/creatures/enemy.h"
#include "game/creatures/enemy_eat_transform.h"
#include "game/family/family_member.h"
#include "game/family/food.h"
#include "tests/game/player/player_fixture.h"

namespace game_test {
namespace {

using PS = game::Constants::PlayerState;

// [SECTION] Being hurt

TEST_F(PlayerTest, AHitWhileIdlePlaysTheReactionUntilTheClipEndsPlusASliver) {
  Build();
  player->ApplyDamage(30, false);
  EXPECT_FLOAT_EQ(Health(), kStartingHealth - 30.f);
  EXPECT_EQ(player->State(), PS::kPlayerTakingDamage);
  EXPECT_EQ(AnimatorState(), "GotHit");
  // A cast right after the hit is cut short by the hit's forced return to idle.
  player->SetState(PS::kPlayerAttacking, true);
  // The clip length alone is not enough: the attack is still on at that point, and the return to
  // idle falls within the next 0.1 s.
  harness.Advance(kGotHitLength);
  EXPECT_EQ(player->State(), PS::kPlayerAttacking);
  harness.Advance(0.1);
  EXPECT_EQ(player->State(), PS::kPlayerIdle);
}

TEST_F(PlayerTest, AHitWhileRunningCostsHealthButKeepsRunning) {
  Build();
  Introduced();
  player->Move(0.f, 8.f);
  player->ApplyDamage(30, false);
  EXPECT_FLOAT_EQ(Health(), kStartingHealth - 30.f);
  EXPECT_EQ(player->State(), PS::kPlayerRunning);
  // The animator not being in "GotHit" shows that the reaction was skipped, although the health
  // was taken.
  EXPECT_EQ(AnimatorState(), "Idle");
}

TEST_F(PlayerTest, InvincibilityBlocksHealthLossAndReaction) {
  Build();
  player->isInvincible = true;
  // The hit is flagged as coming from a player, the kind that still hurts when creature attacks
  // are switched off, so invincibility has to stop it by itself.
  player->ApplyDamage(30, true);
  EXPECT_FLOAT_EQ(Health(), kStartingHealth);
  EXPECT_EQ(player->State(), PS::kPlayerIdle);
  EXPECT_EQ(AnimatorState(), "Idle");
}

TEST_F(PlayerTest, CreatureHitsCostNothingWhileCreaturesMayNotAttackButPlayerHitsDo) {
  Build();
  game::Constants::canAttack = false;
  player->ApplyDamage(30, false);
  EXPECT_FLOAT_EQ(Health(), kStartingHealth);
  // Puts the player back in the state the first hit found, so the flag passed to ApplyDamage is
  // the one difference between the two hits.
  player->state = PS::kPlayerIdle;
  player->ApplyDamage(30, true);
  EXPECT_FLOAT_EQ(Health(), kStartingHealth - 30.f);
  // The switch is global and outlives this test, so it has to be turned on again for the tests
  // that run after it.
  game::Constants::canAttack = true;
}

TEST_F(PlayerTest, EmptyingTheHealthBarRaisesDeathOnce) {
  Build();
  std::vector<int32_t> killers;
  player->onDeath.Add([&](int32_t killer) { killers.push_back(killer); });
  player->ApplyDamage(150, false);
  // With the state forced back to idle, a second death could not be held off by the state alone.
  // The single entry in the list shows that an already empty bar does not raise the event again.
  player->state = PS::kPlayerIdle;
  player->ApplyDamage(150, false);
  ASSERT_EQ(killers.size(), 1u);
  // No killer id is given to ApplyDamage, and the event then carries -1.
  EXPECT_EQ(killers.front(), -1);
}

TEST_F(PlayerTest, HitsCostHealthAndKillWithNoHudInTheScene) {
  withHud = false;
  Build();
  // Guards the premise: if a HUD had been built after all, the checks below would prove nothing
  // about running without one.
  ASSERT_EQ(harness.scene().FindObjectOfType<game::UIController>(), nullptr);
  std::vector<int32_t> killers;
  player->onDeath.Add([&](int32_t killer) { killers.push_back(killer); });
  player->ApplyDamage(30, false);
  EXPECT_FLOAT_EQ(Health(), kStartingHealth - 30.f);
  EXPECT_EQ(player->State(), PS::kPlayerTakingDamage);
  player->state = PS::kPlayerIdle;
  player->ApplyDamage(100, false);
  // The two hits add up to 130, and the health ends at exactly 0 instead of going below it.
  EXPECT_FLOAT_EQ(Health(), 0.f);
  EXPECT_EQ(killers.size(), 1u);
  harness.Advance(2.5);  // the game-over screen would follow; nothing to show it on
  EXPECT_EQ(session->GameState(), game::Constants::kGameStateEnded);
}

// [SECTION] Howling

TEST_F(PlayerTest, AHowlForTheFamilyEndsWithItsAnimation) {
  Build();
  player->Howl(true);
  EXPECT_TRUE(player->isHowling);
  EXPECT_EQ(AnimatorState(), "Howl");
  Introduced();
  player->Move(0.f, 8.f);  // a howling cat stays put
  EXPECT_EQ(player->State(), PS::kPlayerIdle);
  harness.Advance(kHowlLength + 0.05);
  EXPECT_FALSE(player->isHowling);
  EXPECT_EQ(AnimatorState(), "Idle");
  // The refused Move must leave no speed behind either: after the whole howl the cat still stands
  // where it started.
  EXPECT_NEAR(player->transform().position().z, 0.f, 0.01f);
}

TEST_F(PlayerTest, AHowlForMatingLastsUntilStopped) {
  Build();
  player->Howl(false);
  // Runs well past the point where a howl for the family has ended, so what keeps this one going
  // is the false argument and not the clip.
  harness.Advance(kHowlLength + 0.5);
  EXPECT_TRUE(player->isHowling);
  player->StopHowling(false);
  EXPECT_FALSE(player->isHowling);
  // A dead player must not start howling, so the call below is expected to change nothing.
  player->state = PS::kPlayerDead;
  player->Howl(true);
  EXPECT_FALSE(player->isHowling);
}

// [SECTION] Calling the family

/// A creature at `position` on the creature layer, seen by the test camera when `visible`.
game::Enemy& MakeEnemy(engine::Scene& scene, engine::Vector3 position, bool visible,
                       game::Constants::EnemyState state = game::Constants::kEnemyRunning) {
  // The foe gets the layer, collider and renderer that the family call needs to find and judge it.
  // Callers step the harness once after creating foes and before calling the family.
  engine::GameObject& go = scene.CreateObject("Enemy");
  go.layer = layers::kEnemy;
  go.transform().SetPosition(position);
  go.AddComponent<engine::SphereCollider>().SetIsTrigger(true);
  auto& renderer = go.AddComponent<engine::MeshRenderer>();
  renderer.SetMesh("box", engine::Bounds({0.f, 0.f, 0.f}, {1.f, 1.f, 1.f}));
  // A hidden foe differs from a visible one only in its disabled renderer. Its collider, layer and
  // position stay the same, so a test can put the outcome down to visibility.
  renderer.SetEnabled(visible);
  auto& enemy = go.AddComponent<game::Enemy>();
  enemy.enemyRenderer = &renderer;
  enemy.SetState(state);
  return enemy;
}

// Starts each test with a built player and a main camera behind and above the origin, so foes are
// placed on the positive z side. Tests add members with Family and foes with MakeEnemy, then step
// and call.
class PlayerFamilyTest : public PlayerTest {
 protected:
  void SetUp() override {
    PlayerTest::SetUp();
    Build();
    engine::GameObject& eye = harness.scene().CreateObject("Camera");
    eye.tag = "MainCamera";
    eye.transform().SetPosition({0.f, 3.f, -10.f});
    eye.AddComponent<engine::Camera>();
  }

  /// Members in list order: true answers the call, false declines it.
  void Family(std::vector<bool> answers) {
    // Everything but isHelpful is set in favour of helping, so the answer alone decides. Each
    // member goes into both lists in the same order, which lets tests match members[i] with the
    // player's i-th member.
    for (bool answers_call : answers) {
      engine::GameObject& go = harness.scene().CreateObject("Member");
      auto& m = go.AddComponent<game::FamilyMember>();
      m.isHelpful = answers_call;
      m.canHelp = true;
      m.state = game::Constants::kFamilyMemberFollow;
      members.push_back(&m);
      player->familyMembers.push_back(&m);
    }
  }

  // Points at components that live on scene objects; the fixture does not own them.
  std::vector<game::FamilyMember*> members;
};

// Each of the three foes fails exactly one condition: the first is hidden, the second dead, the
// third too far away. The one member would answer, so the result can only come from the lack of a
// foe.
TEST_F(PlayerFamilyTest, NoVisibleLivingCreatureInReachMeansNoEnemy) {
  Family({true});
  engine::Scene& scene = harness.scene();
  MakeEnemy(scene, {0.f, 1.f, 5.f}, /*visible=*/false);
  MakeEnemy(scene, {2.f, 1.f, 5.f}, true, game::Constants::kEnemyDead);
  // Measured from sphereRadius, so the foe stays out of reach even if the radius is tuned.
  MakeEnemy(scene, {0.f, 1.f, player->sphereRadius + 5.f}, true);
  harness.Step();
  EXPECT_EQ(player->CallFamilyMembers(), game::Constants::kHelpNoEnemy);
  EXPECT_FALSE(members[0]->IsHelping());
}

struct CallCase {
  const char* name;
  std::vector<bool> answers;
  game::Constants::HelpState expected;
};

class PlayerCallTest : public PlayerFamilyTest, public ::testing::WithParamInterface<CallCase> {};

// Runs once per CallCase and checks both the overall result and each member: those who answer get
// the foe as target, those who decline must not be helping.
TEST_P(PlayerCallTest, HelpIsOnItsWayOnlyWhenSomebodyAnswers) {
  const CallCase& c = GetParam();
  Family(c.answers);
  game::Enemy& foe = MakeEnemy(harness.scene(), {0.f, 1.f, 6.f}, true);
  harness.Step();
  // Without a visible foe the call would report that there is no enemy, and the family's answers
  // would not be tested at all.
  ASSERT_TRUE(foe.IsVisible());
  EXPECT_EQ(player->CallFamilyMembers(), c.expected);
  for (size_t i = 0; i < members.size(); ++i) {
    EXPECT_EQ(members[i]->IsHelping(), c.answers[i]) << i;
    if (c.answers[i]) {
      EXPECT_EQ(members[i]->targetTransform.Get(), &foe.transform());
    }
  }
}

// Having no family and having one in which everybody declines give the same result, while a single
// yes is enough for help, even after a refusal. The names become test name suffixes, so they must
// be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Answers, PlayerCallTest,
    ::testing::Values(
        CallCase{"NoFamily", {}, game::Constants::kHelpNoFamily},
        CallCase{"TwoDecline", {false, false}, game::Constants::kHelpNoFamily},
        CallCase{"FourDecline", {false, false, false, false}, game::Constants::kHelpNoFamily},
        CallCase{"OneOfTwoAnswers", {false, true}, game::Constants::kHelpOn},
        CallCase{"FiveAnswer", {true, true, true, true, true}, game::Constants::kHelpOn}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlayerFamilyTest, MembersAreSentFromFourSidesAndAFifthStraightAtTheFoe) {
  Family({true, true, true, true, true});
  MakeEnemy(harness.scene(), {0.f, 1.f, 6.f}, true);
  harness.Step();
  ASSERT_EQ(player->CallFamilyMembers(), game::Constants::kHelpOn);
  // Directions are handed out in list order. The four sides are used up by the first four members,
  // and the fifth gets zero, meaning no offset to a side.
  const engine::Vector3 expected[] = {engine::Vector3::left, engine::Vector3::forward,
                                      engine::Vector3::right, engine::Vector3::back,
                                      engine::Vector3::zero};
  for (size_t i = 0; i < members.size(); ++i) {
    EXPECT_EQ(members[i]->targetDirection, expected[i]) << i;
  }
}

TEST_F(PlayerFamilyTest, TheNearestFoeIsTheTarget) {
  Family({true});
  // The farther foe is created first, so simply taking the first one found would fail. From the
  // origin the distances are about 9.1 and 4.2.
  MakeEnemy(harness.scene(), {0.f, 1.f, 9.f}, true);
  game::Enemy& near = MakeEnemy(harness.scene(), {1.f, 1.f, 4.f}, true);
  harness.Step();
  player->CallFamilyMembers();
  EXPECT_EQ(members[0]->targetTransform.Get(), &near.transform());
}

// [SECTION] Sounds

class PlayerSoundTest : public PlayerTest {
 protected:
  // Only creates the clips. The player does not exist until Build(), so handing them over is left
  // to Wire(), which a test can also leave out to keep the lists empty.
  void SetUp() override {
    PlayerTest::SetUp();
    for (const char* n : {"start0", "start1", "start2"}) starts.push_back(game_test::TestClip(n));
    idle = TestClip("idle0");
    for (const char* n : {"attack0", "attack1"}) attacks.push_back(TestClip(n));
  }

  void Wire() {
    player->startingClip = starts;
    player->randomSoundClip = {idle};
    player->attackingClip = attacks;
  }

  std::vector<std::shared_ptr<const engine::AudioClip>> starts;
  std::shared_ptr<const engine::AudioClip> idle;
  std::vector<std::shared_ptr<const engine::AudioClip>> attacks;
};

// The expected order is starts[0], starts[1], idle, starts[0]. Had the idle call left the counter
// at 2, the last one would be starts[2], so this also shows that idle calls move the shared
// counter.
TEST_F(PlayerSoundTest, StartAndIdleCallsShareOneCounterThatWrapsIntoEachList) {
  Build();
  Wire();
  player->SetupStartingSound();
  // The first call comes half a second after the setup; the extra 0.05 s makes sure it has
  // happened.
  harness.Advance(0.55);
  ASSERT_NE(player->startingSource.Get(), nullptr);
  EXPECT_EQ(player->startingSource->clip, starts[0]);
  EXPECT_TRUE(player->startingSource->isPlaying());
  player->PlayStartingSource();
  EXPECT_EQ(player->startingSource->clip, starts[1]);
  // The shared counter now reads 2, past the end of the one-clip idle list.
  player->PlayRandomSound();
  EXPECT_EQ(player->startingSource->clip, idle);
  player->PlayStartingSource();
  EXPECT_EQ(player->startingSource->clip, starts[0]);
}

TEST_F(PlayerSoundTest, TheLoadingPanelStartsTheCallsAndTheIdleCallRepeatsEveryThirtySeconds) {
  Build();
  Wire();
  harness.Advance(1.0 + 0.55);  // the panel hides after a second; the call comes 0.5 s later
  ASSERT_NE(player->startingSource.Get(), nullptr);
  EXPECT_EQ(player->startingSource->clip, starts[0]);
  // The clock now reads 31.55 s, just over thirty seconds after the first call at 1.5 s.
  harness.Advance(30.0);
  EXPECT_EQ(player->startingSource->clip, idle);
}

TEST_F(PlayerSoundTest, AttackClipsCycleThreeSlotsOverAShorterList) {
  Build();
  Wire();
  // The slot runs 0, 1, 2 and then 0 again, wrapped into two clips: slot 2 gives attacks[0], and
  // so does the slot 0 that follows. A counter that wrapped at the list length would give
  // attacks[1] in fourth place.
  const std::shared_ptr<const engine::AudioClip> expected[] = {attacks[0], attacks[1], attacks[0],
                                                               attacks[0]};
  for (const auto& clip : expected) {
    player->PlayAttackSound();
    EXPECT_EQ(player->attackSource->clip, clip);
  }
}

// Wire() is left out on purpose. The audio sources must still exist, but with no clip to choose
// they stay silent.
TEST_F(PlayerSoundTest, EmptyClipListsAreSkipped) {
  Build();
  player->SetupStartingSound();
  harness.Advance(0.55);
  ASSERT_NE(player->startingSource.Get(), nullptr);
  player->PlayRandomSound();
  player->PlayAttackSound();
  EXPECT_EQ(player->startingSource->clip, nullptr);
  EXPECT_FALSE(player->startingSource->isPlaying());
  EXPECT_FALSE(player->attackSource->isPlaying());
}

TEST_F(PlayerSoundTest, MenuStopsTheRunningLoopAndSwimmingSwapsTheClip) {
  Build();
  auto run = TestClip("run");
  auto swim = TestClip("swim");
  player->runningClip = run;
  player->swimmingClip = swim;
  // The source starts with the running clip, so finding the swimming clip later proves that Run
  // made the swap.
  player->runningSource->clip = run;
  Introduced();
  player->Move(0.f, 8.f);
  EXPECT_TRUE(player->runningSource->isPlaying());
  // Both flags are set before Run, which is where the choice between running and swimming shows.
  // The loop must keep playing across the change of clip.
  player->isOnWater = true;
  player->canSwim = true;
  player->Run(false);
  EXPECT_EQ(player->State(), PS::kPlayerWalking);  // swimming is walking
  EXPECT_EQ(player->runningSource->clip, swim);
  EXPECT_TRUE(player->runningSource->isPlaying());
  session->MenuPressed();
  EXPECT_FALSE(player->runningSource->isPlaying());
}

// [SECTION] Feeding

/// A carcass lying at `position` with a sensing trigger of `radius`.
game::Enemy& MakeCarcass(engine::Scene& scene, engine::Vector3 position, float radius = 1.5f) {
  engine::GameObject& go = scene.CreateObject("Carcass");
  go.tag = "EatEnemy";
  go.transform().SetPosition(position);
  auto& sense = go.AddComponent<engine::SphereCollider>();
  sense.SetRadius(radius);
  sense.SetIsTrigger(true);
  go.AddComponent<game::EnemyEatTransform>();
  go.AddComponent<game::Food>();
  auto& enemy = go.AddComponent<game::Enemy>();
  enemy.SetState(game::Constants::kEnemyDead);
  // What the creature's action code does when asked to go: out of play, then the event.
  engine::Ref<game::Enemy> self = &enemy;
  // The handler holds a Ref and not a plain pointer, so it can tell when the enemy is gone. Since
  // it acts only on a dead enemy and marks it eaten first, a repeated event does nothing, and
  // listeners to onRemoveFromScene see an enemy that is already eaten and inactive.
  enemy.onRemove.Add([self](bool isEaten) {
    auto* e = self.Get();
    if (!e || !isEaten || e->State() != game::Constants::kEnemyDead) return;
    e->SetState(game::Constants::kEnemyEaten);
    e->gameObject().SetActive(false);
    e->onRemoveFromScene.Invoke(*e);
  });
  return enemy;
}

TEST_F(PlayerTest, TwoCarcassesAreEatenOneAfterTheOther) {
  Build();
  game::Enemy& a = MakeCarcass(harness.scene(), {0.5f, 0.5f, 0.f});
  game::Enemy& b = MakeCarcass(harness.scene(), {-0.5f, 0.5f, 0.f});
  harness.Step(3);
  // Both triggers cover the cat from the start and either may be reported first, so the test
  // accepts both orders and remembers which one it was.
  game::Enemy* first = player->eatingEnemy.Get();
  ASSERT_TRUE(first == &a || first == &b);
  EXPECT_TRUE(ui->eatButton->gameObject().activeSelf());
  EXPECT_TRUE(ui->pickUpButton->gameObject().activeSelf());
  player->EatComplete(true, nullptr, nullptr);
  EXPECT_EQ(player->eatingEnemy.Get(), nullptr);
  EXPECT_EQ(first->State(), game::Constants::kEnemyEaten);
  harness.Step(3);
  // The cat has not moved, so the other carcass has to be taken up without the cat leaving its
  // trigger and entering it again.
  EXPECT_EQ(player->eatingEnemy.Get(), first == &a ? &b : &a);
}

TEST_F(PlayerTest, ACarriedCarcassStaysTheMealAndIsPutDownOnTheTerrain) {
  Build();
  // Mouth and drop point are children of the player, so their positions are relative to the cat.
  // With the cat at the origin, the drop point lies at z 4.
  engine::GameObject& mouth = harness.scene().CreateObject("Mouth", &player->transform());
  mouth.transform().SetLocalPosition({0.f, 1.2f, 0.8f});
  engine::GameObject& drop = harness.scene().CreateObject("Drop", &player->transform());
  drop.transform().SetLocalPosition({0.f, 0.5f, 4.f});
  player->foodPickupLocation = &mouth.transform();
  player->foodDropLocation = &drop.transform();
  game::Enemy& meal = MakeCarcass(harness.scene(), {0.f, 0.5f, 0.5f}, 1.f);
  harness.Step(3);
  ASSERT_EQ(player->eatingEnemy.Get(), &meal);

  ui->PickUpPressed();
  EXPECT_TRUE(player->isPickingUpFood);
  EXPECT_EQ(meal.transform().parent(), &mouth.transform());
  EXPECT_TRUE(ui->dropButton->gameObject().activeSelf());
  harness.Step(3);  // its trigger is off while carried: the player has left it
  EXPECT_EQ(player->eatingEnemy.Get(), &meal);

  ui->DropDownPressed();
  EXPECT_FALSE(player->isPickingUpFood);
  EXPECT_EQ(player->eatingEnemy.Get(), nullptr);
  EXPECT_EQ(meal.transform().parent(), nullptr);
  const engine::Vector3 p = meal.transform().position();
  EXPECT_NEAR(p.z, 4.f, 1e-3f);
  // The drop point is at height 0.5, yet the carcass ends at 0.1: only its place on the map comes
  // from the drop point, and its height from the ground.
  EXPECT_NEAR(p.y, 0.1f, 1e-3f);
  EXPECT_TRUE(meal.GetComponent<engine::SphereCollider>()->enabled());
  // The trigger is on again, but with radius 1 around z 4 it reaches back only to z 3, so the
  // carcass must not become the meal again.
  harness.Step(3);
  EXPECT_EQ(player->eatingEnemy.Get(), nullptr);  // out of reach now
}

TEST_F(PlayerTest, LeavingAMealOnFootLetsItGoAndHidesTheButtons) {
  Build();
  Introduced();
  MakeCarcass(harness.scene(), {0.f, 0.5f, 0.5f}, 1.f);
  harness.Step(3);
  ASSERT_NE(player->eatingEnemy.Get(), nullptr);
  player->Move(0.f, 3.9f);
  // The carcass trigger ends at z 1.5, and this gives the cat time to walk out of it. Unlike with
  // a carried carcass, leaving the trigger must clear the meal.
  harness.Advance(1.5);
  EXPECT_EQ(player->eatingEnemy.Get(), nullptr);
  EXPECT_FALSE(ui->eatButton->gameObject().activeSelf());
  EXPECT_FALSE(ui->pickUpButton->gameObject().activeSelf());
}

TEST_F(PlayerTest, HoldingTheEatButtonOnAKillRaisesTheDrinkEventsWithTheEatSound) {
  Build();
  std::vector<bool> starts;
  int ends = 0;
  player->onStartDrink.Add([&](bool withEatSound) { starts.push_back(withEatSound); });
  player->onEndDrink.Add([&] { ++ends; });
  game::Enemy& meal = MakeCarcass(harness.scene(), {0.f, 0.5f, 0.5f}, 1.f);
  harness.Step(3);
  ASSERT_EQ(player->eatingEnemy.Get(), &meal);
  ui->EnemyEatPressed();
  harness.Advance(2.1);  // the eat bar fills in two seconds
  // Exactly one start event is expected, while the end event may come more than once, so that one
  // is checked only for having happened.
  EXPECT_EQ(starts, std::vector<bool>{true});
  EXPECT_GE(ends, 1);
  EXPECT_EQ(meal.State(), game::Constants::kEnemyEaten);
  EXPECT_EQ(player->eatingEnemy.Get(), nullptr);
}

TEST_F(PlayerTest, ADestroyedMealIsLetGo) {
  Build();
  game::Enemy& meal = MakeCarcass(harness.scene(), {0.f, 0.5f, 0.5f}, 1.f);
  harness.Step(3);
  ASSERT_EQ(player->eatingEnemy.Get(), &meal);
  engine::Destroy(meal.gameObject());
  // The carcass is gone from here on and its reference must not be used, so the checks go by the
  // HUD buttons and by a new carcass.
  harness.Step(2);
  EXPECT_FALSE(ui->eatButton->gameObject().activeSelf());
  EXPECT_FALSE(ui->pickUpButton->gameObject().activeSelf());
  game::Enemy& next = MakeCarcass(harness.scene(), {0.f, 0.5f, -0.5f}, 1.f);
  harness.Step(3);
  // A new carcass can become the meal only if the destroyed one no longer holds the place.
  EXPECT_EQ(player->eatingEnemy.Get(), &next);
}

}  // namespace
}  // namespace game_test
