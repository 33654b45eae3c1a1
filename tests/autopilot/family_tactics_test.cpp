// The autopilot and the family in the real game scene: it meets a member it passes, and calls
// its family against a foe it would not beat alone.

#include "autopilot/family_tactics.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "autopilot/autopilot.h"
#include "autopilot/session_runner.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/physics/physics.h"
#include "game/core/controller.h"
#include "game/core/game_controller.h"
#include "game/core/scene_contract.h"
#include "game/creatures/enemy.h"
#include "game/creatures/enemy_generator.h"
#include "game/family/family_controller.h"
#include "game/family/family_member.h"
#include "game/player/vel_player.h"
#include "tests/autopilot/autopilot_session_fixture.h"
#include "world/templates/creature_templates.h"

namespace {

using autopilot::Autopilot;
using autopilot::InputAction;
using game::Constants;

// Counts the bot's presses of the family call button through the driver's event, and places
// members and foes on the ground ahead of the cat.
class FamilyAutopilotTest : public autopilot_test::AutopilotSessionTest {
 protected:
  void SetUp() override {
    AutopilotSessionTest::SetUp();
    runner.driver().onApplied.Add([this](const InputAction& a) {
      if (a.kind == InputAction::Kind::kPress && a.name == autopilot::FamilyTactics::kCallButton) {
        ++calls;
      }
    });
  }

  /// `distance` ahead of the cat, on the ground.
  engine::Vector3 Ahead(float distance) const {
    engine::Vector3 at = cat->transform().position() + cat->transform().forward() * distance;
    engine::RaycastHit hit;
    // The ray starts 100 above the spot and sees the terrain layer alone, so a creature or a prop
    // in between cannot catch it. With no terrain below, the spot keeps the cat's own height. The
    // half unit added at the end keeps the placed body clear of the surface.
    if (engine::Physics::Raycast(at + engine::Vector3{0.f, 100.f, 0.f}, engine::Vector3::down, hit,
                                 engine::Physics::kInfinity, 1 << game::layers::kTerrain)) {
      at = hit.point;
    }
    return at + engine::Vector3{0.f, 0.5f, 0.f};
  }

  int calls = 0;
};

TEST_F(FamilyAutopilotTest, WalksUpToAMemberItPassesAndTakesItIntoTheFamily) {
  EnterQuietly();
  game::FamilyMember* member = game::FamilyController::Shared()->FindMember(2);
  ASSERT_NE(member, nullptr);
  // Moved only after EnterQuietly(), which sets the `cat` that Ahead() measures from.
  member->transform().SetPosition(Ahead(25.f));
  // Meeting comes in two steps: the member first becomes able to help, and only then starts to
  // follow, so each has its own wait.
  ASSERT_TRUE(RunUntil(30.0, [&] { return member->canHelp; }));
  EXPECT_TRUE(game::Controller::IsFamilyFriend(2));
  ASSERT_TRUE(RunUntil(5.0, [&] { return member->state == Constants::kFamilyMemberFollow; }));
  EXPECT_EQ(autopilot::FamilyTactics::MemberToMeet(*cat), nullptr);  // nobody left near
  // And it goes on with its day, the member at its heels.
  const engine::Vector3 from = cat->transform().position();
  // Never true, so all 20 seconds are played. The cat must have moved over 10 units by then, with
  // the member still within 25.
  RunUntil(20.0, [] { return false; });
  EXPECT_GT(engine::Vector3::Distance(cat->transform().position(), from), 10.f);
  EXPECT_LT(engine::Vector3::Distance(member->transform().position(), cat->transform().position()),
            25.f);
}

class CallingAutopilotTest : public FamilyAutopilotTest {
 protected:
  // Set in the constructor because SetUp() reads the list before it loads the scene; a derived
  // SetUp() that called the base first would be too late.
  CallingAutopilotTest() { befriendedBefore = {1}; }
};

TEST_F(CallingAutopilotTest, CallsTheFamilyAgainstAFoeTooStrongAloneAndFightsItOnceHeld) {
  EnterQuietly();
  game::FamilyMember* mate = game::FamilyController::Shared()->FindMember(1);
  ASSERT_NE(mate, nullptr);
  // The mate must already be following before the foe appears, so that the call finds it ready.
  ASSERT_TRUE(RunUntil(5.0, [&] { return mate->state == Constants::kFamilyMemberFollow; }));
  engine::GameObject* built =
      world::BuildCreature(harness.scene(), game::templates::kWolf, Ahead(12.f), true);
  game::Enemy& wolf = *built->GetComponent<game::Enemy>();
  // Lets the creature start first, as its start sets its health and would undo the values below.
  RunUntil(0.1, [] { return false; });
  wolf.health = wolf.maxHealth = 400;  // far more than the cat would stake alone
  wolf.damageValue = 40;

  ASSERT_TRUE(RunUntil(10.0, [&] { return calls > 0; }));
  ASSERT_TRUE(RunUntil(8.0, [&] { return mate->state == Constants::kFamilyMemberAttacking; }));
  // The mate's attack holds the foe, and this flag on the foe shows it. The bot is expected to
  // switch to hunting within two seconds of that.
  EXPECT_TRUE(wolf.shouldStop);
  // It turns on the held foe.
  ASSERT_TRUE(RunUntil(2.0, [&] { return bot->mode() == Autopilot::Mode::kHunt; }));
  EXPECT_EQ(bot->target(), &wolf);
}

}  // namespace
