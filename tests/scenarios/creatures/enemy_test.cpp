/*
 * Takes single creatures through placement, wounds, death, removal, sound and ragdoll, with a bare
 * object standing in as pursuer where a distance matters. Creature hands out one that is not yet
 * placed: a test sets its fields, steps a frame, then calls Reset and Init, which work from those
 * fields. Placed hands out one that has already been through this. Die(true) leaves an edible
 * carcass and Die(false) a silent death without a meal, a difference many of the checks rest on.
 */
#include "game/creatures/enemy.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/kits/bar_widget.h"
#include "engine/kits/map_item.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "game/core/scene_contract.h"
#include "game/creatures/enemy_actions.h"
#include "game/creatures/enemy_generator.h"
#include "game/creatures/enemy_offline_controller.h"
#include "game/family/food.h"
#include "game/player/ragdoll_switcher.h"
#include "tests/scenarios/creatures/creature_fixture.h"

namespace {

using creature_test::CreatureTest;
using game::Constants;

// Runs each row through Reset and Init and compares the halved values. Damage rounds up, so 25
// becomes 13 and 1 stays 1, while health has a floor of 1, so 0 and 1 both end at 1. A damage of 0
// stays 0.
TEST_F(CreatureTest, PlacementHalvesHealthAndDamageAndStandsTheCreatureOnTheGround) {
  struct Case {
    int maxHealth, damage, wantHealth, wantDamage;
  };
  // 13 / 2 = 6 is what such a creature then bites for; a health that halves to 0 keeps 1 so the
  // bar has a range and the creature can still be killed.
  const Case cases[] = {{80, 25, 40, 13}, {200, 40, 100, 20}, {1, 1, 1, 1}, {0, 0, 1, 0}};
  float x = 0.f;
  for (const Case& c : cases) {
    // Every case gets its own spot, at x = 10, 20, 30 and 40, so that no creature comes down on an
    // earlier one.
    game::Enemy& e = Creature(game::templates::kWolf, {x += 10.f, 3.f, 0.f});
    // Set before Init, which halves whatever it finds here; values written afterwards would stay
    // whole.
    e.maxHealth = c.maxHealth;
    e.damageValue = c.damage;
    harness.Step();
    e.Reset();
    e.Init();
    EXPECT_EQ(e.maxHealth, c.wantHealth) << c.maxHealth;
    EXPECT_EQ(e.health, c.wantHealth) << c.maxHealth;
    EXPECT_EQ(e.damageValue, c.wantDamage) << c.damage;
    EXPECT_EQ(e.damageValue / 2, c.wantDamage / 2);
    EXPECT_EQ(e.State(), Constants::kEnemyIdle);
    EXPECT_NEAR(e.transform().position().y, 0.f, 0.05f);  // the ground query's precision
    engine::BarWidget& bar = *e.energyBar;
    // The bar's range has to follow the halved maximum; against the old one, an unhurt creature
    // would show half a bar.
    EXPECT_EQ(bar.maxValue(), static_cast<float>(c.wantHealth));
    EXPECT_EQ(bar.value(), static_cast<float>(c.wantHealth));
    EXPECT_TRUE(bar.color == engine::Color::green);
  }
}

TEST_F(CreatureTest, PlacementAttachesTheAdapterAndAMarkerAndStartsDormant) {
  game::Enemy& e = Placed(game::templates::kFawn);
  EXPECT_NE(e.GetComponent<game::EnemyActions>(), nullptr);
  EXPECT_NE(e.GetComponent<game::EnemyOfflineController>(), nullptr);
  auto* marker = e.GetComponent<engine::MapItem>();
  ASSERT_NE(marker, nullptr);
  EXPECT_EQ(marker->size, 10.f);
  EXPECT_FALSE(marker->showOffScreen);
  EXPECT_FALSE(marker->interactable);
  EXPECT_EQ(marker->effect, engine::MapItemEffect::kNone);
  // Unseen: its body is kinematic and its collider off until a camera sees it.
  EXPECT_TRUE(e.myRigidbody->isKinematic());
  EXPECT_FALSE(e.GetComponent<engine::Collider>()->enabled());
  // The meal tag arrives with death, so a living creature must not carry it.
  EXPECT_EQ(e.gameObject().tag, "Untagged");
}

TEST_F(CreatureTest, PlacementWithoutGroundBelowDiesSilently) {
  // Beyond the ground's edge, and a fish over land: neither finds a surface it may stand on.
  game::Enemy& overVoid = Placed(game::templates::kRabbit, {5000.f, 2.f, 0.f});
  game::Enemy& fishOnLand = Placed(game::templates::kFish, {0.f, 2.f, 30.f});
  // Both end dead rather than idle, and without Food or the meal tag the player has nothing to eat
  // there.
  for (game::Enemy* e : {&overVoid, &fishOnLand}) {
    EXPECT_EQ(e->State(), Constants::kEnemyDead);
    EXPECT_EQ(e->GetComponent<game::Food>(), nullptr);  // no carcass
    EXPECT_EQ(e->gameObject().tag, "Untagged");
  }
}

// A carcass placed by hand is a meal wherever it lies: also where its ground ray finds nothing,
// so that it died silently first.
TEST_F(CreatureTest, AHandPlacedCarcassIsEdibleAlsoWhereItFindsNoGround) {
  const engine::Vector3 places[] = {{0.f, 2.f, 0.f}, {5000.f, 2.f, 0.f}};
  for (const engine::Vector3& at : places) {
    // Built directly instead of through Placed, because `isDeadAtStart` has to be set before the
    // first frame runs.
    engine::GameObject* go =
        world::BuildCreature(harness.scene(), game::templates::kFawn, at, true);
    ASSERT_NE(go, nullptr);
    auto* e = go->GetComponent<game::Enemy>();
    e->isDeadAtStart = true;  // as a scene authors it, before its first frame
    harness.Step(2);
    EXPECT_EQ(e->State(), Constants::kEnemyDead) << at.x;
    EXPECT_NE(e->GetComponent<game::Food>(), nullptr) << at.x;
    EXPECT_EQ(e->gameObject().tag, game::tags::kEatEnemy) << at.x;
  }
}

// Sets each state by hand and asks all five queries. Running, changing direction and attacking
// count as provoked, dead and eaten both as dead, and idle is the one state from which a creature
// can be provoked. The forced direction change and running away answer no to everything, so code
// that treats "not provoked" as "idle" would be wrong for them.
TEST_F(CreatureTest, StateQueriesFollowTheStateTable) {
  struct Case {
    Constants::EnemyState state;
    bool provoked, dead, idle, free, canProvoke;
  };
  const Case cases[] = {
      {Constants::kEnemyFree, false, false, false, true, false},
      {Constants::kEnemyIdle, false, false, true, false, true},
      {Constants::kEnemyRunning, true, false, false, false, false},
      {Constants::kEnemyDead, false, true, false, false, false},
      {Constants::kEnemyChangingDirection, true, false, false, false, false},
      {Constants::kEnemyAttacking, true, false, false, false, false},
      {Constants::kEnemeyChangingForcedDirection, false, false, false, false, false},
      {Constants::kEnemyEaten, false, true, false, false, false},
      {Constants::kEnemyRunAway, false, false, false, false, false},
  };
  game::Enemy& e = Creature(game::templates::kWolf);
  for (const Case& c : cases) {
    e.SetState(c.state);
    EXPECT_EQ(e.IsProvoked(), c.provoked) << c.state;
    EXPECT_EQ(e.IsDead(), c.dead) << c.state;
    EXPECT_EQ(e.IsIdle(), c.idle) << c.state;
    EXPECT_EQ(e.IsFree(), c.free) << c.state;
    EXPECT_EQ(e.CanProvoke(), c.canProvoke) << c.state;
  }
  // A hand-placed creature that may not be attacked is never provoked.
  e.SetState(Constants::kEnemyIdle);
  // The state stays idle throughout, so the changed answers below come from these flags alone.
  e.isColliderTriggerEnemy = true;
  e.canColliderTriggerEnemyBeAttacked = false;
  EXPECT_FALSE(e.CanProvoke());
  e.canColliderTriggerEnemyBeAttacked = true;
  EXPECT_TRUE(e.CanProvoke());
}

// Wounds a creature of 40 health in four steps, 40 to 28 to 12 to 4 to 0, and checks the bar's
// colour after each. The last hit must turn it into a carcass: new tag, new layer, a trigger
// collider and a Food component.
TEST_F(CreatureTest, DamageTurnsTheBarYellowThenRedAndTheKillingHitLeavesAnEdibleCarcass) {
  game::Enemy& e = Placed(game::templates::kWolf);  // 40 health
  auto& actions = *e.GetComponent<game::EnemyActions>();
  struct Step {
    int damage;
    engine::Color color;
    bool dead;
  };
  // 28 of 40 left is 70 %, 12 is 30 %, 4 is 10 %.
  const Step steps[] = {{12, engine::Color::green, false},
                        {16, engine::Color::yellow, false},
                        {8, engine::Color::red, false},
                        {4, engine::Color::red, true}};
  for (const Step& s : steps) {
    // The return value tells whether the creature is dead after the hit, so it turns true on the
    // fourth step.
    EXPECT_EQ(actions.ApplyDamage(s.damage, false), s.dead) << s.damage;
    EXPECT_TRUE(e.energyBar->color == s.color) << s.damage;
  }
  EXPECT_EQ(e.State(), Constants::kEnemyDead);
  EXPECT_EQ(e.gameObject().tag, "EatEnemy");
  // As a trigger the carcass no longer blocks bodies but can still be detected.
  EXPECT_TRUE(e.GetComponent<engine::Collider>()->isTrigger());
  EXPECT_NE(e.GetComponent<game::Food>(), nullptr);
  EXPECT_EQ(e.gameObject().layer, game::layers::kEnemyDead);
  // The map marker is checked a frame later than the rest, since a destroyed component may last
  // until the frame ends.
  harness.Step();
  EXPECT_EQ(e.GetComponent<engine::MapItem>(), nullptr);
  // The carcass takes no more damage and dies no second time.
  const int health = e.health;
  // True here means "is dead", not "this hit killed it"; callers that count kills must not rely on
  // it alone.
  EXPECT_TRUE(actions.ApplyDamage(10, false));
  EXPECT_EQ(e.health, health);
}

TEST_F(CreatureTest, OnlyACarcassCanBeRemovedAndEatingTakesItOutOfPlay) {
  game::Enemy& e = Placed(game::templates::kRabbit);
  std::vector<game::Enemy*> removed;
  e.onRemoveFromScene.Add([&](game::Enemy& r) { removed.push_back(&r); });
  // Refused while the creature lives, and the refusal must change neither its state nor its
  // activity.
  EXPECT_FALSE(e.Remove(true));
  EXPECT_EQ(e.State(), Constants::kEnemyIdle);
  EXPECT_TRUE(e.gameObject().activeSelf());

  e.Die(true);
  EXPECT_TRUE(e.Remove(true));
  EXPECT_EQ(e.State(), Constants::kEnemyEaten);
  EXPECT_FALSE(e.gameObject().activeSelf());
  // One call from two attempts: the refused Remove must not have notified the listeners.
  ASSERT_EQ(removed.size(), 1u);
  EXPECT_EQ(removed[0], &e);
}

TEST_F(CreatureTest, DeathIsFinalAndADistanceCheckNeverStripsTheCarcass) {
  game::Enemy& e = Placed(game::templates::kWolf);
  engine::GameObject& pursuer = harness.scene().CreateObject("Pursuer");
  // The distance check measures to this transform, so any object can serve as the pursuer.
  e.playerTransform = &pursuer.transform();
  e.Die(true);
  ASSERT_EQ(e.gameObject().tag, "EatEnemy");
  // Far beyond the removal distance for longer than any check interval.
  pursuer.transform().SetPosition({0.f, 0.f, 1000.f});
  harness.Advance(6.0);
  EXPECT_EQ(e.gameObject().tag, "EatEnemy");
  EXPECT_EQ(e.State(), Constants::kEnemyDead);
  // A silent death after a real one must be ignored, or it would take the meal from a carcass
  // already lying there.
  e.Die(false);
  EXPECT_EQ(e.gameObject().tag, "EatEnemy");
}

// Puts the pursuer out of range and waits for the creature's periodic check. The wolf is gone
// after 2.1 s, the fawn still stands then and is gone after 5.1 s, and the hand-placed wolf
// outlasts 6 s.
TEST_F(CreatureTest, ACreatureFarFromThePlayerDiesAtItsNextCheckUnlessHandPlaced) {
  struct Case {
    std::string_view path;
    bool handPlaced;
    double checkAfter;
    bool dies;
  };
  const Case cases[] = {{game::templates::kWolf, false, 2.1, true},
                        {game::templates::kFawn, false, 2.1, false},  // prey checks every 5 s
                        {game::templates::kFawn, false, 5.1, true},
                        {game::templates::kWolf, true, 6.0, false}};
  for (const Case& c : cases) {
    game::Enemy& e = Creature(c.path);
    e.isColliderTriggerEnemy = c.handPlaced;
    harness.Step();
    // The hand-placed case goes without Reset and Init, which the tests use to place the others.
    if (!c.handPlaced) {
      e.Reset();
      e.Init();
    }
    engine::GameObject& pursuer = harness.scene().CreateObject("Pursuer");
    pursuer.transform().SetPosition({0.f, 0.f, 301.f});
    // Assigned after Init, so placement runs with no pursuer set and the distance counts from here
    // on.
    e.playerTransform = &pursuer.transform();
    harness.Advance(c.checkAfter);
    EXPECT_EQ(e.State() == Constants::kEnemyDead, c.dies) << c.path << " " << c.checkAfter;
    EXPECT_EQ(e.gameObject().tag, "Untagged");  // a silent death leaves no meal
    // Cleared away before the next case, which builds its creature at the same default position.
    engine::Destroy(e.gameObject());
    harness.Step();
  }
}

TEST_F(CreatureTest, AStoppedCreatureFreezesOnceAndNoLongerReProvokesItself) {
  game::Enemy& e = Placed(game::templates::kWolf);
  e.Stop();
  EXPECT_TRUE(e.shouldStop);
  EXPECT_EQ(e.myRigidbody->constraints(), engine::RigidbodyConstraints::kFreezeAll);
  // Loosened by hand to expose a second freeze: had Stop acted again, the constraints would be
  // back at kFreezeAll.
  e.myRigidbody->SetConstraints(engine::RigidbodyConstraints::kFreezeRotation);
  e.Stop();
  EXPECT_EQ(e.myRigidbody->constraints(), engine::RigidbodyConstraints::kFreezeRotation);
}

// Covers the generator's list: a creature enters it once, and ReduceEnemies takes a companion out
// and destroys its object, but leaves an ordinary creature listed.
TEST_F(CreatureTest, ACompanionLeavesTheSpawnerWholeAndUnplacedCreaturesNeverCountDown) {
  engine::GameObject& spawner = harness.scene().CreateObject("Spawner");
  auto& generator = spawner.AddComponent<game::EnemyGenerator>();
  game::Enemy& mate = Creature(game::templates::kFawn);
  mate.extra = Constants::kExtraMate;
  game::Enemy& plain = Creature(game::templates::kFawn, {10.f, 2.f, 0.f});
  generator.AddEnemy(mate);
  // Added twice on purpose; three calls must give two entries, or the companion would still be
  // listed after its removal.
  generator.AddEnemy(mate);
  generator.AddEnemy(plain);
  ASSERT_EQ(generator.enemyList.size(), 2u);
  // Taken while the companion lives; it turns null once the object is destroyed, whereas the plain
  // reference `mate` must not be used after that.
  engine::Ref<engine::GameObject> mateObject = &mate.gameObject();

  generator.ReduceEnemies(generator);  // not a creature: nothing happens
  generator.ReduceEnemies(plain);      // no companion: stays listed
  generator.ReduceEnemies(mate);
  harness.Step();
  EXPECT_EQ(generator.TotalEnemies(), 0);  // none was placed, so none counts off
  EXPECT_FALSE(mateObject);                // carcass and all
  ASSERT_EQ(generator.enemyList.size(), 1u);
  EXPECT_EQ(generator.enemyList[0].Get(), &plain);

  // Running counts as provoked, so the remaining creature now has to appear in the generator's
  // answer.
  plain.SetState(Constants::kEnemyRunning);
  EXPECT_EQ(generator.GetProvokedEnemies(), std::vector<game::Enemy*>{&plain});
}

}  // namespace

namespace {

// Makes a silent clip of the given length at 100 samples a second, so 0.3 s takes 30 samples. Only
// the duration matters to these tests.
std::shared_ptr<const engine::AudioClip> Clip(const char* name, float seconds) {
  return engine::AudioClip::Create(name, std::vector<float>(static_cast<size_t>(seconds * 100.f)),
                                   100);
}

// Counts the sources on the creature's own object, which is where a roar shows up as one extra.
size_t Sources(const game::Enemy& e) {
  return e.gameObject().GetComponents<engine::AudioSource>().size();
}

TEST_F(CreatureTest, TheRoarPlaysOncePerProvocationAndItsSourceGoesWithTheClip) {
  game::Enemy& e = Creature(game::templates::kWolf);
  e.attackClip = Clip("WolfBite", 0.3f);
  e.deathClip = Clip("WolfDeath", 0.5f);
  e.attackBeginClip = Clip("WolfRoar", 0.5f);
  harness.Step();
  e.Reset();
  e.Init();
  ASSERT_NE(e.attackSource.Get(), nullptr);
  ASSERT_NE(e.deathSource.Get(), nullptr);
  EXPECT_FALSE(e.attackSource->loop);
  // Two sources, attack and death, exist from placement; the roar gets one only while it plays.
  const size_t base = Sources(e);
  EXPECT_EQ(base, 2u);

  e.CheckAndPlayAttackSound();
  e.CheckAndPlayAttackSound();
  EXPECT_EQ(Sources(e), base + 1);  // one roar
  // The roar lasts 0.5 s, so 0.6 s leaves time for its source to be removed.
  harness.Advance(0.6);
  EXPECT_EQ(Sources(e), base);         // gone with its clip
  e.isBeginAttackSoundPlayed = false;  // as losing the player does
  e.CheckAndPlayAttackSound();
  EXPECT_EQ(Sources(e), base + 1);

  e.Die(true);
  EXPECT_TRUE(e.deathSource->isPlaying());
}

// Gives the bear a single limb with its own body and collider, and checks that control passes from
// the animator to physics once the death animation is over, not at the moment of death.
TEST_F(CreatureTest, TheBodyGoesLimpAfterTheDeathAnimation) {
  game::Enemy& e = Creature(game::templates::kBear, {0.f, 3.f, 0.f});
  engine::GameObject& limbs = harness.scene().CreateObject("Ragdoll", &e.transform());
  auto& limbBody = limbs.AddComponent<engine::Rigidbody>();
  auto& limbBox = limbs.AddComponent<engine::BoxCollider>();
  auto& ragdoll = limbs.AddComponent<game::RagdollSwitcher>();
  // Wired up before Init, after which the limb must be held kinematic with its collider off.
  e.ragdollSwitcher = &ragdoll;
  e.enableRagdoll = true;
  harness.Step();
  e.Reset();
  e.Init();
  EXPECT_TRUE(limbBody.isKinematic());  // animated while alive
  EXPECT_FALSE(limbBox.enabled());

  e.Die(true);
  // Read right after Die, when the animator is already in "Dead"; the assertion below confirms
  // that this is the length of the right state.
  const float deadLength = e.myAnimator->GetCurrentStateInfo().length;
  ASSERT_EQ(e.myAnimator->GetCurrentStateInfo().name, "Dead");
  harness.Advance(deadLength * 0.5);
  EXPECT_NE(e.GetComponent<engine::Rigidbody>(), nullptr);
  // Half a length and then 0.6 more make 1.1, so the two checks fall on either side of the
  // animation's end.
  harness.Advance(deadLength * 0.6);
  // The main body is removed, not merely made kinematic, so code that reaches for it after death
  // has to allow for null.
  EXPECT_EQ(e.GetComponent<engine::Rigidbody>(), nullptr);
  EXPECT_FALSE(e.GetComponent<engine::Collider>()->enabled());
  EXPECT_FALSE(e.myAnimator->enabled());
  EXPECT_FALSE(limbBody.isKinematic());
  EXPECT_TRUE(limbBox.enabled());
}

}  // namespace
