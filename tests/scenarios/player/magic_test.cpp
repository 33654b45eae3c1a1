#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/scene.h"
#include "engine/render/renderer.h"
#include "game/core/controller.h"
#include "game/core/scene_contract.h"
#include "game/creatures/enemy.h"
#include "game/player/bullet.h"
#include "game/player/magic_ball.h"
#include "game/player/player_actions.h"
#include "game/player/vel_player.h"
#include "tests/scenarios/player/player_actions_fixture.h"
#include "world/templates/creature_templates.h"

namespace game {
namespace {

/// The player's casts through the HUD.
class MagicTest : public PlayerActionsTest {
 protected:
  static void SetStaminaPoints(int32_t points) {
    for (int32_t stamina = 0; stamina < 200; ++stamina) {
      Controller::SetStamina(stamina);
      if (Controller::GetStaminaPoints() == points) return;
    }
    FAIL() << "no stamina value gives " << points << " points";
  }

  /// Grants charges of every cast and shows their buttons, as a purchase does.
  void GrantCharges() {
    Controller::UpdateInvincibilites(2);
    Controller::UpdateIceBalls(2);
    Controller::UpdateFireballs(2);
    Controller::UpdateLightenings(2);
    ui->UpdateGameUI();
    harness.Step();
  }

  std::shared_ptr<engine::Material> Coat() const {
    return player->myRenderer.front()->sharedMaterials().front();
  }

  int CountNamed(const std::string& name) {
    int n = 0;
    for (const auto& go : harness.scene().objects()) {
      if (go->IsAlive() && !go->IsDestroying() && go->name == name) ++n;
    }
    return n;
  }

  /// A hand-placed creature a few metres ahead of the cat (awake: its body takes hits).
  Enemy& CreatureAhead(float metres) {
    const engine::Vector3 at = player->transform().position() +
                               player->transform().forward() * metres + engine::Vector3{0, 1, 0};
    engine::GameObject* go =
        world::BuildCreature(harness.scene(), game::templates::kRabbit, at, true);
    EXPECT_NE(go, nullptr);
    harness.Step();
    return *go->GetComponent<Enemy>();
  }
};

TEST_F(MagicTest, InvincibilityLastsWithStaminaAndTheHudRefusesASecondCast) {
  struct Case {
    int32_t points;
    float seconds;
  };
  for (const Case& c : {Case{1, 4.f}, Case{10, 9.f}}) {
    SCOPED_TRACE(c.points);
    SetStaminaPoints(c.points);
    GrantCharges();
    const int32_t charges = Controller::GetInvincibilites();
    const auto coat = Coat();
    ASSERT_TRUE(harness.PressWidget("invincibilityButton"));
    EXPECT_TRUE(player->isInvincible);
    EXPECT_EQ(Controller::GetInvincibilites(), charges - 1);
    EXPECT_EQ(Coat(), player->invincibilityMat);

    // While it lasts, the HUD takes no second charge.
    harness.PressWidget("invincibilityButton");
    EXPECT_EQ(Controller::GetInvincibilites(), charges - 1);

    harness.Advance(c.seconds - 0.3);
    EXPECT_TRUE(player->isInvincible);
    harness.Advance(0.5);
    EXPECT_FALSE(player->isInvincible);
    EXPECT_EQ(Coat(), coat);  // the real coat back on
  }
}

TEST_F(MagicTest, LightningStrikesAroundTheCatWithStaminaScaledDamage) {
  SetStaminaPoints(3);
  GrantCharges();
  Enemy& prey = CreatureAhead(4.f);
  std::vector<int32_t> damage;
  prey.onApplyDamage.Add([&](int32_t d, int32_t) { damage.push_back(d); });
  player->damageValue = 30;

  ASSERT_TRUE(harness.PressWidget("lighteningButton"));
  EXPECT_EQ(player->State(), Constants::kPlayerAttacking);
  EXPECT_TRUE(damage.empty());  // nothing before the paw comes down
  harness.Advance(0.6);
  ASSERT_EQ(damage.size(), 1u);
  EXPECT_EQ(damage[0], 22);  // (30 x 3) x 0.25
  EXPECT_EQ(CountNamed("ElectricityPropeller"), 1);
  EXPECT_NE(player->State(), Constants::kPlayerAttacking);

  harness.Advance(2.2);
  EXPECT_EQ(CountNamed("ElectricityPropeller"), 0);
  EXPECT_EQ(damage.size(), 1u);
}

TEST_F(MagicTest, AFireballFliesLandsAndReportsItsBlastToTheHandlerOfTheMoment) {
  SetStaminaPoints(3);
  GrantCharges();
  player->damageValue = 30;
  ASSERT_TRUE(harness.PressWidget("fireballButton"));
  // The handler that counts is the one set when the ball lands, not at the throw.
  std::vector<int32_t> reported;
  actions->onApplyFireBallEffect = [&](const std::vector<engine::Collider*>&, int32_t d) {
    reported.push_back(d);
  };
  harness.Advance(0.6);
  ASSERT_EQ(CountNamed("Fireball"), 1);
  MagicBall* ball = nullptr;
  for (MagicBall* b : harness.scene().FindObjectsOfType<MagicBall>()) ball = b;
  ASSERT_NE(ball, nullptr);
  EXPECT_EQ(ball->transform().parent(), nullptr);  // out of the paw
  engine::Ref<MagicBall> flying = ball;
  for (int i = 0; i < 600 && flying && !flying->hasExploded; ++i) harness.Step();
  ASSERT_TRUE(flying && flying->hasExploded);
  EXPECT_TRUE(reported.empty());
  harness.Advance(1.0);
  ASSERT_EQ(reported.size(), 1u);
  EXPECT_EQ(reported[0], 45);  // (30 x 3 x 2) x 0.25
  harness.Advance(5.5);
  EXPECT_FALSE(flying);  // gone five seconds after the blast
}

TEST_F(MagicTest, ABallWithoutDamageReportsNothingAndADeadCatCastsNothing) {
  std::vector<int32_t> reported;
  auto record = [&](const std::vector<engine::Collider*>&, int32_t d) { reported.push_back(d); };
  actions->onApplyFrostBallEffect = record;
  actions->MagicFrostBall(0);
  harness.Advance(6.0);
  EXPECT_EQ(CountNamed("Iceball"), 1);  // thrown, landed, blasting quietly
  EXPECT_TRUE(reported.empty());

  actions->PlayerDeath();
  actions->onApplyThunderEffect = record;
  actions->MagicLightening(30);
  EXPECT_EQ(actions->lighteningDamageValue, 30);  // stored all the same
  EXPECT_EQ(player->State(), Constants::kPlayerDead);
  EXPECT_EQ(player->animator()->GetCurrentStateInfo().name, "Dead");
  harness.Advance(2.0);
  EXPECT_TRUE(reported.empty());
  EXPECT_EQ(CountNamed("ElectricityPropeller"), 0);
}

// A second press of a thrown cast before the first is released would spend a charge for
// nothing: it is refused and keeps the charge; once the throw is out the next press casts.
TEST_F(MagicTest, ASecondPressBeforeTheThrowIsRefusedWithoutSpendingACharge) {
  struct Case {
    const char* button;
    const char* made;  // what each released cast leaves in the scene
    int32_t (*charges)();
  };
  const Case cases[] = {
      {"fireballButton", "Fireball", &Controller::GetFireballs},
      {"iceBallButton", "Iceball", &Controller::GetIceBalls},
      {"lighteningButton", "ElectricityPropeller", &Controller::GetLightenings},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    GrantCharges();
    const int32_t before = c.charges();
    const int madeBefore = CountNamed(c.made);
    ASSERT_TRUE(harness.PressWidget(c.button));
    harness.Advance(0.1);
    ASSERT_TRUE(harness.PressWidget(c.button));
    EXPECT_EQ(c.charges(), before - 1) << "the second press spent a charge";
    harness.Advance(0.6);
    EXPECT_EQ(CountNamed(c.made), madeBefore + 1);
    harness.Advance(1.0);  // back from the cast
    ASSERT_TRUE(harness.PressWidget(c.button));
    EXPECT_EQ(c.charges(), before - 2);
    harness.Advance(8.0);  // the second one out and gone
  }
}

}  // namespace
}  // namespace game
