// Family members in the real game scene: meeting the mate, following, the call for help against
// a wolf, placement behind the player, far calls, chases given up, speeds and the voice.

#include "game/family/family_member.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/templates.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/renderer.h"
#include "engine/ui/slider.h"
#include "game/core/character_editor.h"
#include "game/core/controller.h"
#include "game/core/game_controller.h"
#include "game/core/scene_contract.h"
#include "game/core/ui_controller.h"
#include "game/creatures/enemy.h"
#include "game/family/family_interaction.h"
#include "game/player/vel_player.h"
#include "tests/scenarios/family/family_fixture.h"

namespace {

using game::Constants;
using game::FamilyMember;

class FamilyMeetingTest : public game_test::FamilyTest {};

TEST_F(FamilyMeetingTest, TheMateWalksUpHowlsWithTheCatAndJoinsTheFamily) {
  Enter();
  FamilyMember& mate = Member(1);
  auto* meeting = mate.GetComponent<game::FamilyInteraction>();
  ASSERT_NE(meeting, nullptr);
  EXPECT_EQ(mate.state, Constants::kFamilyMemberFree);
  EXPECT_FALSE(mate.canHelp);
  EXPECT_NE(mate.mapItem.Get(), nullptr);  // waiting with its marker
  EXPECT_FALSE(mate.enabled());            // sitting out the meeting

  FaceMember(mate, 5.f);
  ASSERT_TRUE(AdvanceUntil(
      [&] { return meeting->state == game::FamilyInteractionState::kBecomingFamily; }, 6.0));
  // The episode: no controls, no camera steering, both howl.
  EXPECT_FALSE(harness.IsWidgetVisible("attackButton"));
  EXPECT_FALSE(CameraSteers());
  EXPECT_TRUE(player->isHowling);
  EXPECT_EQ(mate.gameObject().layer, game::layers::kFamily);

  harness.Advance(game::FamilyInteraction::kHowlSeconds + 0.2);
  EXPECT_TRUE(harness.IsWidgetVisible("attackButton"));
  EXPECT_TRUE(CameraSteers());
  EXPECT_FALSE(player->isHowling);
  EXPECT_TRUE(mate.enabled());
  EXPECT_TRUE(mate.canHelp);
  EXPECT_TRUE(game::Controller::IsFamilyFriend(1));
  EXPECT_EQ(mate.state, Constants::kFamilyMemberFollow);
  EXPECT_TRUE(InFamilyList(mate));
  EXPECT_EQ(mate.mapItem.Get(), nullptr);
  EXPECT_EQ(mate.GetComponent<game::FamilyInteraction>(), nullptr);
  EXPECT_EQ(harness.ReadText("msgText"), "All Family Members Found!");

  // It keeps up with the cat walking away, and stops at its spot beside it when it has caught up.
  PutPlayer(AroundPlayer(30.f), player->transform().eulerAngles().y);
  auto* body = mate.GetComponent<engine::Rigidbody>();
  ASSERT_TRUE(AdvanceUntil(
      [&] { return body->constraints() == engine::RigidbodyConstraints::kFreezeAll; }, 8.0));
  ASSERT_NE(mate.slot, game::FamilySlots::kNone);
  const engine::Vector3 off = mate.transform().position() - mate.SlotPosition(*player);
  EXPECT_LT(std::hypot(off.x, off.z), 1.f);
  // Touching it again befriends nothing twice.
  const size_t members = player->familyMembers.size();
  mate.Unlock();
  EXPECT_EQ(player->familyMembers.size(), members);
}

TEST_F(FamilyMeetingTest, AMemberEnteredButNeverTouchedKeepsWalkingTowardTheCat) {
  Enter();
  FamilyMember& mate = Member(1);
  auto* meeting = mate.GetComponent<game::FamilyInteraction>();
  FaceMember(mate, 6.5f);
  harness.Step(3);
  ASSERT_EQ(meeting->state, game::FamilyInteractionState::kMovingTowardsPlayer);
  // The cat keeps stepping back out of reach; the member keeps coming.
  for (int i = 0; i < 12; ++i) {
    FaceMember(mate, 7.f);
    harness.Advance(0.25);
    EXPECT_EQ(meeting->state, game::FamilyInteractionState::kMovingTowardsPlayer) << i;
  }
  EXPECT_FALSE(mate.canHelp);
}

class CalledFamilyTest : public game_test::FamilyTest {
 protected:
  CalledFamilyTest() { befriendedBefore = {1}; }
};

TEST_F(CalledFamilyTest, TheCalledMateHoldsTheWolfAndTheCatKillsIt) {
  Enter();
  FamilyMember& mate = Member(1);
  ASSERT_TRUE(InFamilyList(mate));
  ASSERT_TRUE(AdvanceUntil(
      [&] {
        return engine::Vector3::Distance(mate.transform().position(),
                                         player->transform().position()) < 10.f;
      },
      5.0));

  game::Enemy& wolf = Creature(game::templates::kWolf, AroundPlayer(8.f));
  engine::Ref<game::Enemy> alive = &wolf;
  ASSERT_TRUE(AdvanceUntil([&] { return wolf.State() == Constants::kEnemyAttacking; }, 5.0));
  ASSERT_TRUE(harness.IsWidgetVisible("callButton"));  // a family and a foe: the call is offered

  ASSERT_TRUE(harness.PressWidget("callButton"));
  EXPECT_EQ(harness.ReadText("helpText"), "Help is on the Way");
  EXPECT_TRUE(mate.isHelping);
  EXPECT_EQ(mate.targetTransform.Get(), &wolf.transform());
  ASSERT_TRUE(AdvanceUntil([&] { return mate.state == Constants::kFamilyMemberAttacking; }, 5.0));
  EXPECT_TRUE(wolf.shouldStop);  // held where it stands
  // Called again while it holds the wolf, it refuses.
  EXPECT_FALSE(mate.Help(1.f, engine::Vector3::left, wolf.transform()));
  EXPECT_EQ(mate.state, Constants::kFamilyMemberAttacking);

  for (int bite = 0; bite < 8 && !wolf.IsDead(); ++bite) {
    player->Attack();
    harness.Advance(1.0);
  }
  ASSERT_TRUE(wolf.IsDead());
  harness.Step(2);
  EXPECT_EQ(mate.state, Constants::kFamilyMemberIdle);
  // Six seconds after the hold began it comes back to the cat.
  ASSERT_TRUE(AdvanceUntil([&] { return mate.state == Constants::kFamilyMemberFollow; }, 7.0));
  EXPECT_FALSE(mate.isHelping);
}

class PlacedFamilyTest : public game_test::FamilyTest {
 protected:
  PlacedFamilyTest() { befriendedBefore = {2, 3}; }
};

TEST_F(PlacedFamilyTest, BefriendedMembersWaitForThePlayerAndStartBehindItAtTheirSides) {
  FamilyMember& second = Member(2);
  FamilyMember& third = Member(3);
  const engine::Vector3 waiting = second.transform().position();
  harness.Advance(1.0);  // no player yet: nothing is placed and nothing fails
  EXPECT_FALSE(second.HasStartedWithPlayer());
  EXPECT_NEAR(second.transform().position().x, waiting.x, 0.01f);
  EXPECT_NEAR(second.transform().position().z, waiting.z, 0.01f);

  StartSinglePlayer();
  // Frame by frame: once placed, they set off for their spots beside the cat.
  for (int frame = 0; frame < 1000 && !second.HasStartedWithPlayer(); ++frame) harness.Step();
  ASSERT_TRUE(second.HasStartedWithPlayer());
  EXPECT_TRUE(player->IsCameraRotationComplete());  // placed where the cat really stands
  const engine::Transform& p = player->transform();
  const struct {
    FamilyMember* member;
    float side;
  } cases[] = {{&second, 2.f}, {&third, -4.f}};
  for (const auto& c : cases) {
    const engine::Vector3 local = p.InverseTransformPoint(c.member->transform().position());
    EXPECT_NEAR(local.x, c.side, 0.6f) << c.member->familyNumber;
    EXPECT_NEAR(local.z, -5.f, 0.6f) << c.member->familyNumber;
    EXPECT_TRUE(InFamilyList(*c.member));
    EXPECT_EQ(c.member->state, Constants::kFamilyMemberFollow);
  }
  EXPECT_FALSE(InFamilyList(Member(1)));  // never met
}

TEST(FamilyOffsetsTest, OffsetsByNumberAndNoneOutsideTheFamily) {
  const struct {
    int number;
    float back, front, help;
  } cases[] = {{1, 3.f, -1.f, -0.3f}, {2, 2.f, -4.f, -0.1f}, {3, -4.f, 2.f, 0.1f},
               {4, -2.f, 4.f, 0.3f},  {0, 0.f, 0.f, 0.f},    {5, 0.f, 0.f, 0.f},
               {-3, 0.f, 0.f, 0.f}};
  for (const auto& c : cases) {
    EXPECT_EQ(FamilyMember::BackOffset(c.number), c.back) << c.number;
    EXPECT_EQ(FamilyMember::InFrontOffset(c.number), c.front) << c.number;
    EXPECT_EQ(FamilyMember::HelpingOffset(c.number), c.help) << c.number;
  }
}

class OneMemberTest : public game_test::FamilyTest {
 protected:
  OneMemberTest() { befriendedBefore = {2}; }
};

TEST_F(OneMemberTest, AFarUnseenMemberIsBroughtToTheCallAndANearOneRunsThere) {
  Enter();
  FamilyMember& member = Member(2);
  game::Enemy& wolf = Creature(game::templates::kWolf, AroundPlayer(15.f));
  harness.Step(2);
  // In view and near: it runs there by itself.
  ASSERT_TRUE(member.GetComponentInChildren<engine::Renderer>()->isVisible());
  EXPECT_FALSE(member.Help(1.f, engine::Vector3::left, wolf.transform()));
  EXPECT_TRUE(member.isHelping);

  member.FollowPlayer();
  Put(member.gameObject(), AroundPlayer(-120.f));  // behind the camera, far away
  harness.Step(2);
  ASSERT_FALSE(member.GetComponentInChildren<engine::Renderer>()->isVisible());
  EXPECT_TRUE(member.Help(1.f, engine::Vector3::left, wolf.transform()));
  EXPECT_LT(
      engine::Vector3::Distance(member.transform().position(), player->transform().position()),
      12.f);
}

struct LostTarget {
  const char* name;
  void (*lose)(game::Enemy& target);
};

class ChaseGivenUpTest : public OneMemberTest, public ::testing::WithParamInterface<LostTarget> {};

TEST_P(ChaseGivenUpTest, AMemberChasingALostTargetComesBackAndAnswersTheNextCall) {
  Enter();
  FamilyMember& member = Member(2);
  member.maxChaseSeconds = 3.f;
  // Far enough that the member is still on its way when the target is lost.
  game::Enemy& first = Creature(game::templates::kRabbit, AroundPlayer(80.f));
  harness.Step(2);
  member.Help(1.f, engine::Vector3::forward, first.transform());
  ASSERT_EQ(member.state, Constants::kFamilyMemberRunning);
  GetParam().lose(first);
  ASSERT_TRUE(AdvanceUntil([&] { return member.state == Constants::kFamilyMemberFollow; }, 4.0));
  EXPECT_FALSE(member.isHelping);

  game::Enemy& second = Creature(game::templates::kRabbit, AroundPlayer(10.f));
  harness.Step(2);
  member.Help(1.f, engine::Vector3::forward, second.transform());
  EXPECT_EQ(member.state, Constants::kFamilyMemberRunning);
  EXPECT_TRUE(member.isHelping);
}

INSTANTIATE_TEST_SUITE_P(
    Targets, ChaseGivenUpTest,
    ::testing::Values(
        LostTarget{"Destroyed", [](game::Enemy& t) { engine::Destroy(t.gameObject()); }},
        LostTarget{"Deactivated", [](game::Enemy& t) { t.gameObject().SetActive(false); }},
        LostTarget{"Killed", [](game::Enemy& t) { t.Die(false); }},
        LostTarget{"NeverReached",
                   [](game::Enemy& t) {
                     // Out of reach: kept far ahead of the runner.
                     t.myRigidbody->SetConstraints(engine::RigidbodyConstraints::kFreezeAll);
                     t.transform().SetPosition(t.transform().position() +
                                               engine::Vector3{0.f, 400.f, 0.f});
                   }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(OneMemberTest, ARescuedMemberRunsSlowlyUntilItFirstStopsAndDoublesWhileTheCatSprints) {
  Enter();
  FamilyMember& member = Member(3);  // not befriended: freed from outside
  const float normal = member.normalSpeed;
  ASSERT_GT(normal, 0.f);
  // In view and under 20 away: it comes over on its own feet.
  Put(member.gameObject(), AroundPlayer(18.f));
  harness.Step(2);
  ASSERT_TRUE(family->UnlockFamilyMember(3));
  EXPECT_EQ(member.state, Constants::kFamilyMemberFollow);
  EXPECT_FLOAT_EQ(member.speed, normal * 0.6f);

  ASSERT_TRUE(harness.HoldWidget("sprintButton"));
  EXPECT_FLOAT_EQ(member.speed, normal * 1.2f);
  harness.ReleaseWidget("sprintButton");
  EXPECT_FLOAT_EQ(member.speed, normal * 0.6f);

  ASSERT_TRUE(AdvanceUntil(
      [&] {
        return member.GetComponent<engine::Rigidbody>()->constraints() ==
               engine::RigidbodyConstraints::kFreezeAll;
      },
      10.0));
  EXPECT_FLOAT_EQ(member.speed, normal);  // the first stop ends the slow start
  ASSERT_TRUE(harness.HoldWidget("sprintButton"));
  EXPECT_FLOAT_EQ(member.speed, normal * 2.f);
  harness.ReleaseWidget("sprintButton");
  EXPECT_FLOAT_EQ(member.speed, normal);
}

TEST_F(OneMemberTest, TheSlowStartEndingDuringASprintLeavesTheFullSpeedAfterIt) {
  Enter();
  FamilyMember& member = Member(3);
  const float normal = member.normalSpeed;
  Put(member.gameObject(), AroundPlayer(16.f));
  harness.Step(2);
  ASSERT_TRUE(family->UnlockFamilyMember(3));
  ASSERT_TRUE(harness.HoldWidget("sprintButton"));
  ASSERT_TRUE(AdvanceUntil(
      [&] {
        return member.GetComponent<engine::Rigidbody>()->constraints() ==
               engine::RigidbodyConstraints::kFreezeAll;
      },
      10.0));
  EXPECT_FLOAT_EQ(member.speed, normal * 2.f);
  harness.ReleaseWidget("sprintButton");
  EXPECT_FLOAT_EQ(member.speed, normal);
}

TEST_F(OneMemberTest, TheVoiceFollowsTheEffectsVolumeAsSoonAsTheSettingsApply) {
  Enter();
  FamilyMember& member = Member(2);
  harness.Advance(0.5);
  ASSERT_NE(member.speakSource.Get(), nullptr);
  // The settings' effects slider moves and the settings are applied.
  ui->sfxSlider->SetValue(0.25f);
  ui->PersistSoundValues();
  EXPECT_FLOAT_EQ(member.speakSource->volume, 0.25f);
}

TEST_F(OneMemberTest, TheCoatChosenOnTheAppearanceScreenIsWornWhenItIsDone) {
  Enter();
  FamilyMember& member = Member(2);
  harness.Advance(0.5);
  game::CharacterEditor* editor = session->characterEditor.Get();
  ASSERT_NE(editor, nullptr);
  ASSERT_GT(member.coatMaterials.size(), 3u);
  game::Controller::SetTextureIndex(2, 3);
  editor->onFamilyAppearanceChanged.Invoke(3);  // another member's: nothing changes here
  EXPECT_EQ(member.coatIndex, 0);
  editor->onFamilyAppearanceChanged.Invoke(2);
  EXPECT_EQ(member.coatIndex, 3);
  // The renderer wears its own copy of the chosen coat.
  EXPECT_EQ(member.meshRenderers.front()->sharedMaterials().front()->mainTexture,
            member.coatMaterials[3]->mainTexture);
  // An index outside the catalogue keeps the coat worn.
  game::Controller::SetTextureIndex(2, 99);
  editor->onFamilyAppearanceChanged.Invoke(2);
  EXPECT_EQ(member.coatIndex, 3);
}

}  // namespace
