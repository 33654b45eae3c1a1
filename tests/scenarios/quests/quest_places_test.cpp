// Tasks, nymphs, wise creatures and bonfires in the real game scene.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/game_object.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "game/core/controller.h"
#include "game/core/game_controller.h"
#include "game/core/sound_manager.h"
#include "game/core/vel_prefs.h"
#include "game/creatures/enemy_boss.h"
#include "game/family/family_interaction.h"
#include "game/family/family_member.h"
#include "game/quests/nymph.h"
#include "game/quests/quest_characters.h"
#include "game/quests/rescue_area.h"
#include "game/quests/task.h"
#include "tests/scenarios/quests/quest_fixture.h"
#include "world/scenes/quest_world.h"

namespace game {
namespace {

using game_test::QuestTest;

class QuestPlacesTest : public QuestTest {
 protected:
  // Each corner carries the full reward and the number of corners, because any of them can be the
  // last one touched and then has to complete the task.
  Task& MiniTask(engine::Vector3 at, int32_t task, int32_t mini) {
    auto& t = Place<Task>("Untagged", at);
    t.taskNumber = task;
    t.miniTaskNumber = mini;
    t.maxMiniTasks = 4;
    t.rewardValue = 1000;
    t.taskText = "All four corners!";
    return t;
  }

  Nymph& MakeNymph(engine::Vector3 at) {
    engine::GameObject& o = world::BuildNymph(harness.scene(), nullptr);
    o.transform().SetPosition(at);
    return *o.GetComponent<Nymph>();
  }
};

// [SECTION] Tasks

TEST_F(QuestPlacesTest, MiniTasksInAnyOrderCompleteTheTaskOnceOnTheLastTouch) {
  const engine::Vector3 base = Ahead(15.f);
  // Five slots, so that the index equals the mini task number; slot 0 stays null and is not used.
  Task* minis[5] = {};
  for (int m = 1; m <= 4; ++m) {
    // The corners are 6 metres apart and their trigger boxes 1.5 metres wide, so one walk touches
    // one corner.
    minis[m] = &MiniTask(base + engine::Vector3{6.f * static_cast<float>(m), 0.f, 0.f}, 7, m);
  }
  harness.Step();
  const int before = Controller::GetCurrency();
  // The visits go 3, 1, 4 and last 2. The task must therefore complete when all four are recorded
  // and not when the highest number is reached.
  for (int m : {3, 1, 4}) {
    WalkTo(minis[m]->transform().position());
    EXPECT_TRUE(Controller::IsMiniTaskCompleted(7, m));
    EXPECT_FALSE(Controller::IsTaskCompleted(7)) << "after mini task " << m;
  }
  EXPECT_EQ(Controller::GetCurrency(), before);
  WalkTo(minis[2]->transform().position());
  EXPECT_TRUE(Controller::IsTaskCompleted(7));
  EXPECT_EQ(Controller::GetCurrency(), before + 1000);
  // The completing mini task switches its own component off, while its object stays in the world.
  EXPECT_FALSE(minis[2]->enabled());
  // Touching any of them again pays nothing.
  for (int m = 1; m <= 4; ++m) WalkTo(minis[m]->transform().position());
  EXPECT_EQ(Controller::GetCurrency(), before + 1000);
}

TEST_F(QuestPlacesTest, AWholeTaskPaysOnceAndSaysItsText) {
  // No mini task number is set, so a single touch completes the whole task.
  auto& task = Place<Task>("Untagged", Ahead(15.f));
  task.taskNumber = 3;
  task.rewardValue = 750;
  task.taskText = "You found the Old Oak!";
  harness.Step();
  const int before = Controller::GetCurrency();
  WalkTo(task.transform().position());
  EXPECT_TRUE(Controller::IsTaskCompleted(3));
  EXPECT_EQ(Controller::GetCurrency(), before + 750);
  // Touch is called directly, because the cat is already standing in the box and would need to
  // leave and come back for a new contact.
  task.Touch();
  EXPECT_EQ(Controller::GetCurrency(), before + 750);
}

TEST_F(QuestPlacesTest, TheSpiderBossGuardsItsTaskUntilItFalls) {
  Task* task = nullptr;
  // The argument true includes inactive objects. Without it the task would not be found, as it is
  // hidden while the boss lives.
  for (Task* t : harness.scene().FindObjectsOfType<Task>(true)) {
    if (t->taskNumber == 3) task = t;
  }
  ASSERT_NE(task, nullptr);
  engine::GameObject* group = harness.scene().Find("BossGroup_kBossSpider");
  ASSERT_NE(group, nullptr);
  auto* boss = group->GetComponentInChildren<EnemyBoss>(true);
  ASSERT_NE(boss, nullptr);
  EXPECT_EQ(boss->task.Get(), task);
  EXPECT_FALSE(task->gameObject().activeSelf()) << "hidden while the boss lives";

  boss->GetComponent<Enemy>()->Die(true);
  harness.Advance(1.0);
  ASSERT_TRUE(task->gameObject().activeSelf());
  // Read after the boss has fallen, so points that its death may pay are not mistaken for the
  // reward of the task.
  const int before = Controller::GetCurrency();
  WalkTo(task->transform().position());
  EXPECT_TRUE(Controller::IsTaskCompleted(3));
  EXPECT_EQ(Controller::GetCurrency(), before + task->rewardValue);
}

// [SECTION] Nymphs

TEST_F(QuestPlacesTest, ANymphGivesOnceThenFliesOffAndGoes) {
  Nymph& nymph = MakeNymph(Ahead(8.f));
  // pickUpType selects which gift field is read: kKey uses keyType, kPotion uses potionType and
  // kPoints uses freePoints.
  nymph.pickUpType = Nymph::kKey;
  nymph.keyType = KeyType::kSilver;
  engine::Ref<engine::GameObject> object = &nymph.gameObject();
  harness.Step();
  const int before = Controller::GetCurrency();
  nymph.PickUp();
  nymph.PickUp();  // a second touch during the petals
  EXPECT_TRUE(Controller::IsKeyUnlocked(KeyType::kSilver));
  EXPECT_EQ(Controller::GetCurrency(), before + Nymph::kItemReward);
  EXPECT_EQ(nymph.state(), Nymph::kBlowPetals);
  EXPECT_FALSE(nymph.pickingObj->activeSelf());
  EXPECT_EQ(Banner(), "Silver Key Collected!");
  // Banner has already taken one second, so the nymph flies by 1.7 seconds after the pick-up and
  // is gone by 2.7.
  harness.Advance(0.7);
  EXPECT_EQ(nymph.state(), Nymph::kFly) << "the petal clip ended";
  harness.Advance(1.0);
  EXPECT_FALSE(object.Get());
}

TEST_F(QuestPlacesTest, TheCatBumpingIntoANymphTakesItsGift) {
  Nymph& nymph = MakeNymph(Ahead(8.f));
  nymph.pickUpType = Nymph::kPotion;
  nymph.potionType = PotionType::kBlue;
  harness.Step();
  // Ahead placed the nymph along the cat's forward direction, so stepping back 0.8 metres along it
  // puts the cat right in front of the nymph, close enough to bump into it.
  WalkTo(nymph.transform().position() - player->transform().forward() * 0.8f);
  EXPECT_TRUE(Controller::IsPotionUnlocked(PotionType::kBlue));
}

TEST_F(QuestPlacesTest, AnOwnedGiftsNymphLeavesButAPointsNymphPaysEverySession) {
  Controller::UnlockPotion(PotionType::kRed);
  Nymph& potion = MakeNymph(Ahead(8.f));
  potion.pickUpType = Nymph::kPotion;
  potion.potionType = PotionType::kRed;
  Nymph& points = MakeNymph(Ahead(14.f));
  points.pickUpType = Nymph::kPoints;
  points.freePoints = 300;
  engine::Ref<engine::GameObject> potionObject = &potion.gameObject();
  // A nymph whose gift is already owned leaves within this half second. The points nymph has no
  // ownership to check and stays.
  harness.Advance(0.5);
  EXPECT_FALSE(potionObject.Get());

  const int before = Controller::GetCurrency();
  points.PickUp();
  EXPECT_EQ(Banner(), "300 Points Collected!");
  // The next session has the nymph again, and it pays again.
  harness.Advance(3.0);
  // A fresh nymph on the same spot stands for the next session. Nothing recorded about the first
  // one holds it back, so the two pay 300 + 300 = 600.
  Nymph& again = MakeNymph(Ahead(14.f));
  again.pickUpType = Nymph::kPoints;
  again.freePoints = 300;
  harness.Advance(0.5);
  again.PickUp();
  EXPECT_EQ(Controller::GetCurrency(), before + 600);
}

// [SECTION] Wise creatures

TEST_F(QuestPlacesTest, WiseCreaturesTellTheTipsInTurnAcrossVisits) {
  const std::vector<std::string> tips = {"tip zero", "tip one", "tip two"};
  std::vector<std::string> told;
  // Four visits to three tips, and a new creature for each visit. The position in the list
  // therefore cannot live in the object; it has to be stored outside, and the fourth visit wraps
  // round to tip zero.
  for (int visit = 0; visit < 4; ++visit) {
    auto& wise = Place<WiseObject>(tags::kWiseCat, Ahead(12.f));
    wise.messages = tips;
    wise.disappearTimeInSeconds = 1.f;
    harness.Step();
    WalkTo(wise.transform().position());
    told.push_back(Banner());
    // The creature leaves one second after telling its tip. Banner has used one second, and this
    // one makes sure that the time is over.
    harness.Advance(1.0);
    EXPECT_FALSE(wise.gameObject().activeSelf()) << "visit " << visit;
    harness.Advance(5.0);  // the tip fades before the next visit
  }
  EXPECT_EQ(told, (std::vector<std::string>{"tip zero", "tip one", "tip two", "tip zero"}));
}

TEST_F(QuestPlacesTest, AStoredTipIndexPastAShorterListWrapsAndAnEmptyListSaysNothing) {
  // Each call returns the stored index and moves it on by one, so after five calls it stands at 5.
  for (int i = 0; i < 5; ++i) Controller::GetWiseIndex(8);  // index 5, stored by a longer list
  // The index is wrapped by the length of the list: 5 % 3 = 2.
  EXPECT_EQ(WiseObject::NextTipIndex(3), 2);
  // An empty list has no valid index, and a remainder by zero is undefined, so -1 stands for "no
  // tip".
  EXPECT_EQ(WiseObject::NextTipIndex(0), -1);

  auto& mute = Place<WiseObject>(tags::kWiseCat, Ahead(12.f));
  harness.Step();
  const std::string before = harness.ReadText("msgText");
  // With no messages the banner keeps its old text, yet the visit still counts as presented.
  mute.PresentTip();
  EXPECT_EQ(Banner(), before);
  EXPECT_TRUE(mute.hasPresentedTip);
}

// [SECTION] Bonfires

TEST_F(QuestPlacesTest, ABonfireClaimsItsTerritoryOnceASessionAndUnlocksItsSpawnPoint) {
  auto& fire = Place<Bonfire>(tags::kBonfire, Ahead(12.f));
  engine::GameObject& flames = harness.scene().CreateObject("Flames", &fire.transform());
  fire.fireObj = &flames;
  fire.spawnPointNumber = 3;
  fire.bonFireStartClip = session->soundManager->questClip;
  fire.bonFireLoopClip = session->soundManager->caveClip;
  harness.Step();
  // The bonfire has put its flames out when it started, so the check after the walk proves that
  // the cat lit them.
  EXPECT_FALSE(flames.activeSelf());

  WalkTo(fire.transform().position());
  EXPECT_TRUE(fire.isTouched);
  EXPECT_TRUE(flames.activeSelf());
  EXPECT_EQ(Banner(), "Territory Claimed!");
  harness.Advance(2.0);
  // The spawn point is checked after the shot has had time to end, three seconds after the walk
  // together with the second spent in Banner.
  EXPECT_TRUE(Controller::IsSpawnPointUnlocked(3));
  EXPECT_FALSE(ShotCamera().gameObject().activeSelf());

  // Its looping sound follows the effects volume until the bonfire goes, and not after.
  harness.Advance(3.0);
  // The looping source is looked up after a further wait, since the start clip plays first.
  ASSERT_NE(fire.loopSource.Get(), nullptr);
  session->soundManager->AdjustVolume.Invoke(0.25f);
  EXPECT_FLOAT_EQ(fire.loopSource->volume, 0.25f);
  engine::Destroy(fire.gameObject());
  harness.Step();
  // There is no value left to compare. The call itself is the test: a handler still subscribed
  // would write to the sound source of a destroyed bonfire.
  session->soundManager->AdjustVolume.Invoke(0.5f);
}

TEST_F(QuestPlacesTest, ACaveStartsWithoutItsInnerFogAndTheCatCrossingItsMouthSwitchesIt) {
  engine::GameObject* cave = harness.scene().Find("Cave_1");
  ASSERT_NE(cave, nullptr);
  auto* area = cave->GetComponent<CaveArea>();
  ASSERT_NE(area, nullptr);
  ASSERT_EQ(area->innerFogEffects.size(), 1u);
  engine::GameObject& fog = *area->innerFogEffects[0].Get();
  EXPECT_FALSE(fog.activeSelf());
  // The layout's cave opens to the north: in along -z, out along +z, in small steps.
  const engine::Vector3 mouth = cave->transform().position();
  // Moves the cat in half-metre steps, because one long jump could pass the mouth without a
  // contact in any frame. The sign of the step also selects the end condition: from +8 down to -5
  // it visits 27 positions, both ends included.
  auto walk = [&](float fromZ, float toZ) {
    const float step = fromZ < toZ ? 0.5f : -0.5f;
    for (float z = fromZ; step > 0.f ? z <= toZ : z >= toZ; z += step) {
      player->transform().SetPosition({mouth.x, world::TerrainHeight(mouth.x, z) + 0.5f, z});
      // The cat is placed by hand in each frame, so the speed gathered by falling is cleared
      // before it can push the cat off the path.
      if (auto* body = player->GetComponent<engine::Rigidbody>()) body->SetVelocity({});
      harness.Step();
    }
  };
  walk(mouth.z + 8.f, mouth.z - 5.f);
  EXPECT_TRUE(fog.activeSelf());
  walk(mouth.z - 5.f, mouth.z + 8.f);
  EXPECT_FALSE(fog.activeSelf());
}

// [SECTION] Rescue areas

TEST_F(QuestPlacesTest, ARescueAreaLowersItsShieldOnlyWhenEveryGuardHasFallen) {
  const engine::Vector3 at = Ahead(25.f);
  struct Cage {
    RescueArea* area;
    engine::GameObject* shield;
  };
  // Builds a cage with a shield below it and hands over the guards before the first step, when the
  // area counts them. The pointers in the result refer to objects owned by the scene.
  auto cage = [&](std::vector<Enemy*> guards) {
    engine::GameObject& root = harness.scene().CreateObject("Cage");
    engine::GameObject& shield = harness.scene().CreateObject("Shield", &root.transform());
    auto& area = root.AddComponent<RescueArea>();
    area.shield = &shield;
    for (Enemy* g : guards) area.enemies.emplace_back(g);
    return Cage{&area, &shield};
  };
  Enemy* guards[4];
  for (int i = 0; i < 4; ++i) guards[i] = &Guard(at + engine::Vector3{4.f * i, 0.f, 0.f});
  const Cage fought = cage({guards[0], guards[1]});
  // The same set-up as the first cage, but one of its guards will be removed without a counted
  // death, so it ends at one of two.
  const Cage skipped = cage({guards[2], guards[3]});
  const Cage unguarded = cage({});
  harness.Step(2);
  ASSERT_EQ(fought.area->totalEnemies(), 2);

  guards[0]->Die(true);
  harness.Step();
  EXPECT_TRUE(fought.shield->activeSelf()) << "one guard still stands";
  guards[1]->Die(true);
  guards[2]->Die(true);
  guards[3]->Die(false);  // taken out of the world without a fight: it never counts
  harness.Advance(5.0);
  EXPECT_FALSE(fought.shield->activeSelf());
  EXPECT_TRUE(skipped.shield->activeSelf());
  EXPECT_EQ(skipped.area->killedEnemies(), 1);
  // The shield falls in answer to a last death. A cage without guards has none, so zero of zero
  // does not open it.
  EXPECT_TRUE(unguarded.shield->activeSelf());
}

TEST_F(QuestPlacesTest, TheWorldsCagedMemberIsFreedByTheCatOnceItsGuardsHaveFallen) {
  engine::GameObject* object = harness.scene().Find("RescueArea_3");
  ASSERT_NE(object, nullptr) << "the layout cages family member 3";
  auto* area = object->GetComponent<RescueArea>();
  ASSERT_NE(area, nullptr);
  FamilyMember* member = area->memberToRescue.Get();
  ASSERT_NE(member, nullptr);
  ASSERT_EQ(member->familyNumber, 3);
  ASSERT_GE(area->enemies.size(), 2u);
  engine::GameObject* shield = area->shield.Get();
  ASSERT_NE(shield, nullptr);
  EXPECT_FALSE(member->enabled()) << "caged: it waits without moving";
  EXPECT_FALSE(member->GetComponent<FamilyInteraction>()->enabled());
  const engine::Vector3 cage = object->transform().position();
  // Remembered so the cat can be taken out again. The later walk into the cage is then a new
  // contact and not a continued one.
  const engine::Vector3 away = player->transform().position();

  // Behind the shield the cat frees nobody.
  WalkTo(cage);
  EXPECT_FALSE(area->freed());
  EXPECT_FALSE(Controller::IsFamilyFriend(3));
  WalkTo(away);

  // Fells every guard but the last, however many the layout has. With three guards the loop
  // handles 0 and 1 and leaves 2 standing.
  for (size_t i = 0; i + 1 < area->enemies.size(); ++i) area->enemies[i]->Die(true);
  harness.Advance(1.0);
  EXPECT_TRUE(shield->activeSelf()) << "one guard still stands";
  area->enemies.back()->Die(true);
  harness.Advance(1.0);
  EXPECT_FALSE(shield->activeSelf());
  // With the shield down the interaction is switched on, but the friendship is recorded only when
  // the cat arrives.
  EXPECT_TRUE(member->GetComponent<FamilyInteraction>()->enabled()) << "it can be met now";
  EXPECT_FALSE(Controller::IsFamilyFriend(3)) << "the shield falls; the cat still has to come";

  WalkTo(cage);
  EXPECT_TRUE(area->freed());
  EXPECT_TRUE(Controller::IsFamilyFriend(3));
  EXPECT_TRUE(Controller::IsFamilyMemberUnlocked(3));
  EXPECT_TRUE(member->canHelp);
  // Freeing the member removes its interaction component, so the cat cannot also meet it in the
  // ordinary way and gain it a second time.
  EXPECT_EQ(member->GetComponent<FamilyInteraction>(), nullptr) << "freed, not met";
}

TEST_F(QuestPlacesTest, AMemberFreedInAnEarlierSessionLeavesItsCageOpenAndFollows) {
  // Recorded before the scene is loaded, because the area looks at the friendship when it starts.
  Controller::MakeFamilyFriend(3);
  ASSERT_TRUE(harness.LoadScene(scenes::kGamePlayScene));
  harness.Step();
  // The load replaced the scene, so the fixture's pointer to the old session has to be renewed
  // before the game is started again.
  session = GameController::SharedController();
  ASSERT_NE(session, nullptr);
  StartSinglePlayer();
  harness.Advance(6.0);
  engine::GameObject* object = harness.scene().Find("RescueArea_3");
  ASSERT_NE(object, nullptr);
  auto* area = object->GetComponent<RescueArea>();
  // The cage counts as freed although no guard fell in this session; the stored friendship alone
  // decides it.
  EXPECT_TRUE(area->freed());
  EXPECT_FALSE(area->shield->activeSelf()) << "nobody left to keep in";
  FamilyMember* member = area->memberToRescue.Get();
  ASSERT_NE(member, nullptr);
  EXPECT_TRUE(member->enabled());
  EXPECT_TRUE(member->canHelp);
  EXPECT_EQ(member->state, Constants::kFamilyMemberFollow) << "it walks with the cat";
}

}  // namespace
}  // namespace game
