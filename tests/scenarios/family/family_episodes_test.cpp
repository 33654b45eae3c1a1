// The family's episodes in the real game scene: going home and the birth, playing with a parent,
// carcasses carried home, and members queueing behind each other.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/templates.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "game/core/controller.h"
#include "game/core/game_controller.h"
#include "game/core/scene_contract.h"
#include "game/creatures/enemy.h"
#include "game/family/family_birth.h"
#include "game/family/family_controller.h"
#include "game/family/family_member.h"
#include "game/family/food.h"
#include "game/family/parent.h"
#include "game/player/vel_player.h"
#include "tests/scenarios/family/family_fixture.h"
#include "world/scenes/family_world.h"

namespace {

using game::Constants;
using game::FamilyMember;

class MateAtHomeTest : public game_test::FamilyTest {
 protected:
  MateAtHomeTest() { befriendedBefore = {1}; }
};

TEST_F(MateAtHomeTest, GoingHomeWithTheMateBringsACubAndTheSessionStartsAgainWithIt) {
  Enter();
  FamilyMember& mate = Member(1);
  ASSERT_TRUE(AdvanceUntil([&] { return harness.IsWidgetVisible(world::kGoHomeButtonName); }, 2.0));
  EXPECT_FALSE(game::Controller::IsFamilyFriend(4));

  PutPlayer(AroundPlayer(40.f), 90.f);
  harness.Step(2);
  ASSERT_TRUE(harness.PressWidget(world::kGoHomeButtonName));
  EXPECT_EQ(player->transform().position(), player->startingPos);
  auto* birth = mate.GetComponent<game::FamilyBirth>();
  ASSERT_NE(birth, nullptr);
  EXPECT_TRUE(mate.isGivingBirth);
  EXPECT_FALSE(mate.enabled());
  const engine::Vector3 local =
      player->transform().InverseTransformPoint(mate.transform().position());
  EXPECT_NEAR(local.x, FamilyMember::InFrontOffset(1), 0.6f);
  EXPECT_NEAR(local.z, 2.f, 0.6f);

  // Tired until 6 s; then the cub is born beside the cat and everybody howls.
  harness.Advance(game::FamilyBirth::kTiredSeconds - 0.5);
  EXPECT_EQ(harness.scene().Find("Cub"), nullptr);
  harness.Advance(0.7);
  EXPECT_EQ(harness.ReadText("msgText"), "A Baby is Born");
  EXPECT_TRUE(player->isHowling);
  engine::GameObject* cub = harness.scene().Find("Cub");
  ASSERT_NE(cub, nullptr);
  const engine::Vector3 beside =
      player->transform().InverseTransformPoint(cub->transform().position());
  // Beside the cat, give or take the nudge of whatever stands close by at home.
  EXPECT_NEAR(beside.x, -1.f, 0.1f);
  EXPECT_NEAR(beside.z, 0.f, 0.1f);

  // From 10 s the screen fades and the scene starts again.
  engine::Ref<game::GameController> before = session;
  harness.Advance(game::FamilyBirth::kFadeAfter - 0.3);
  EXPECT_TRUE(before);
  ASSERT_TRUE(AdvanceUntil([&] { return !before; }, 2.0));
  harness.Step();
  EXPECT_TRUE(game::Controller::IsFamilyFriend(4));

  session = game::GameController::SharedController();
  ui = session->uiController.Get();
  Enter();
  FamilyMember& cubMember = Member(4);
  EXPECT_TRUE(cubMember.canHelp);
  EXPECT_TRUE(InFamilyList(cubMember));
  EXPECT_EQ(family->CubCount(), 1);
}

TEST_F(MateAtHomeTest, NoGoingHomeWithoutAFollowingMate) {
  Enter();
  FamilyMember& mate = Member(1);
  ASSERT_TRUE(AdvanceUntil([&] { return harness.IsWidgetVisible(world::kGoHomeButtonName); }, 2.0));
  mate.BecomeIdle(true, false);  // sent back, as at the cat's death
  harness.Step();
  EXPECT_FALSE(harness.IsWidgetVisible(world::kGoHomeButtonName));
  family->GoHomePressed();
  EXPECT_EQ(mate.GetComponent<game::FamilyBirth>(), nullptr);
}

class ParentTest : public game_test::FamilyTest {};

TEST_F(ParentTest, TheCatPlaysWithAParentOnceAndTheParentLeavesWhenOutOfSight) {
  Enter();
  engine::GameObject* object = harness.scene().Find("Parent_1");
  ASSERT_NE(object, nullptr);
  auto* parent = object->GetComponent<game::Parent>();
  engine::Ref<game::Parent> alive = parent;
  const engine::Vector3 at = object->transform().position();

  PutPlayer(at + engine::Vector3{0.f, 0.5f, 4.f}, 180.f);
  ASSERT_TRUE(AdvanceUntil(
      [&] { return parent->state == game::FamilyInteractionState::kBecomingFamily; }, 1.0));
  EXPECT_EQ(harness.ReadText("msgText"), "Playtime");
  EXPECT_FALSE(harness.IsWidgetVisible("attackButton"));
  EXPECT_FALSE(CameraSteers());

  harness.Advance(game::Parent::kPlaySeconds + 0.2);
  EXPECT_EQ(parent->state, game::FamilyInteractionState::kBecameFamily);
  EXPECT_TRUE(harness.IsWidgetVisible("attackButton"));
  EXPECT_TRUE(CameraSteers());
  EXPECT_EQ(object->layer, game::layers::kFamily);

  // Walking in again starts nothing.
  PutPlayer(at + engine::Vector3{0.f, 0.5f, 12.f}, 180.f);
  harness.Advance(0.5);
  ASSERT_TRUE(alive);  // still in view from there
  PutPlayer(at + engine::Vector3{0.f, 0.5f, 4.f}, 180.f);
  harness.Advance(0.5);
  ASSERT_TRUE(alive);
  EXPECT_EQ(parent->state, game::FamilyInteractionState::kBecameFamily);
  EXPECT_TRUE(harness.IsWidgetVisible("attackButton"));
  // Far away and behind the camera, it is gone.
  PutPlayer(at + engine::Vector3{0.f, 0.5f, 150.f}, 0.f);
  ASSERT_TRUE(AdvanceUntil([&] { return !alive; }, 5.0));
}

class FamilyMealTest : public game_test::FamilyTest {
 protected:
  FamilyMealTest() { befriendedBefore = {2}; }

  /// A rabbit killed just ahead of the cat, its carcass in the cat's mouth.
  game::Enemy& CarriedKill() {
    game::Enemy& rabbit = Creature(game::templates::kRabbit, AroundPlayer(2.5f));
    harness.Step(2);
    rabbit.Die(true);
    harness.Step(2);
    // The cat steps onto its kill.
    player->transform().SetPosition(rabbit.transform().position() +
                                    engine::Vector3{0.f, 0.3f, 0.f});
    harness.Step(5);
    EXPECT_TRUE(AdvanceUntil([&] { return harness.IsWidgetVisible("pickUpButton"); }, 3.0));
    EXPECT_TRUE(harness.PressWidget("pickUpButton"));
    EXPECT_TRUE(player->isPickingUpFood);
    return rabbit;
  }
};

TEST_F(FamilyMealTest, ACarcassCarriedHomeFeedsTheFamilyAndOneDroppedAwayDoesNot) {
  Enter();
  game::Enemy& away = CarriedKill();
  ASSERT_TRUE(harness.PressWidget("dropButton"));
  EXPECT_EQ(family->mealsBroughtHome, 0);  // not at home
  harness.Advance(family->familyMealSeconds + 1.0);
  EXPECT_EQ(away.State(), Constants::kEnemyDead);  // still lying there

  // Home: the den of the map.
  const engine::Vector3 den = family->homeTransform->position();
  PutPlayer(den + engine::Vector3{3.f, 1.f, 0.f}, 0.f);
  harness.Step(3);
  game::Enemy& meal = CarriedKill();
  ASSERT_TRUE(harness.PressWidget("dropButton"));
  EXPECT_EQ(family->mealsBroughtHome, 1);
  harness.Advance(0.5);  // the message fades over
  EXPECT_EQ(harness.ReadText("msgText"), "The Family Has Eaten");
  // Eaten: out of play, as a carcass the cat eats.
  ASSERT_TRUE(AdvanceUntil([&] { return meal.State() == Constants::kEnemyEaten; },
                           family->familyMealSeconds + 2.0));
}

TEST(FoodTest, PartsPresentAreSwitchedAndADropOverNothingStaysPut) {
  testing_support::Harness harness;
  struct Case {
    const char* name;
    bool box, sphere, body;
  };
  const Case cases[] = {{"Everything", true, true, true},
                        {"NoBody", true, true, false},
                        {"OnlyABox", true, false, false},
                        {"OnlyASphere", false, true, false},
                        {"Nothing", false, false, false}};
  for (const Case& c : cases) {
    engine::GameObject& carcass = harness.scene().CreateObject(c.name);
    carcass.transform().SetPosition({0.f, 5.f, 0.f});
    auto* box = c.box ? &carcass.AddComponent<engine::BoxCollider>() : nullptr;
    auto* sphere = c.sphere ? &carcass.AddComponent<engine::SphereCollider>() : nullptr;
    auto* body = c.body ? &carcass.AddComponent<engine::Rigidbody>() : nullptr;
    auto& food = carcass.AddComponent<game::Food>();
    harness.Step();
    auto expectCarried = [&](bool carried) {
      EXPECT_EQ(food.isCarried, carried) << c.name;
      if (box) {
        EXPECT_EQ(box->enabled(), !carried) << c.name;
      }
      if (sphere) {
        EXPECT_EQ(sphere->enabled(), !carried) << c.name;
      }
      if (body) {
        EXPECT_EQ(body->isKinematic(), carried) << c.name;
      }
    };
    for (int round = 0; round < 2; ++round) {
      food.Pick();
      expectCarried(true);
      food.Drop();
      expectCarried(false);
    }
    if (body) body->SetUseGravity(false);
    // Nothing below it: it stays where it was put down.
    EXPECT_EQ(carcass.transform().position(), (engine::Vector3{0.f, 5.f, 0.f})) << c.name;
    engine::Destroy(carcass);
    harness.Step();
  }
}

class QueueTest : public game_test::FamilyTest {
 protected:
  QueueTest() { befriendedBefore = {1, 2}; }
};

TEST_F(QueueTest, TheRearMemberStopsBehindAStoppedOneAndRestartsWithIt) {
  Enter();
  FamilyMember& front = Member(1);
  FamilyMember& rear = Member(2);
  PutPlayer(player->transform().position(), 0.f);
  auto frozen = [](const FamilyMember& m) {
    return m.GetComponent<engine::Rigidbody>()->constraints() ==
           engine::RigidbodyConstraints::kFreezeAll;
  };
  ASSERT_TRUE(AdvanceUntil([&] { return frozen(front) && frozen(rear); }, 10.0));
  // The front one stands still (as after a fight) on the rear one's way back to its spot.
  const engine::Vector3 spot = rear.SlotPosition(*player);
  front.BecomeIdle(false, false);
  Put(front.gameObject(), OnGround(spot + engine::Vector3{0.f, 0.f, -5.f}));
  Put(rear.gameObject(), OnGround(spot + engine::Vector3{0.f, 0.f, -10.f}));
  harness.Step(2);
  ASSERT_FALSE(frozen(rear));  // off its spot: it sets off
  // It walks into the stopped one and, after more than a second against it, stops too.
  ASSERT_TRUE(AdvanceUntil([&] { return rear.collisionStayCount > 0.f; }, 3.0));
  harness.Advance(0.8);
  EXPECT_FALSE(frozen(rear));
  ASSERT_TRUE(AdvanceUntil([&] { return frozen(rear); }, 1.0));
  EXPECT_EQ(front.dependendFamilyMember.Get(), &rear);
  harness.Advance(2.0);
  EXPECT_TRUE(frozen(rear));  // it waits, off its spot, while the one ahead stands

  // The front one follows the cat again and takes the rear one with it.
  front.FollowPlayer();
  harness.Step(2);
  EXPECT_FALSE(frozen(front));
  EXPECT_FALSE(frozen(rear));
  EXPECT_EQ(front.dependendFamilyMember.Get(), nullptr);
  // Both end at their own spots.
  ASSERT_TRUE(AdvanceUntil([&] { return frozen(front) && frozen(rear); }, 10.0));
  EXPECT_NE(front.slot, rear.slot);
  for (const FamilyMember* m : {&front, &rear}) {
    const engine::Vector3 off = m->transform().position() - m->SlotPosition(*player);
    EXPECT_LT(std::hypot(off.x, off.z), 1.f) << m->familyNumber;
  }
}

}  // namespace
