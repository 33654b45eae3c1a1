// A hunt in the real game scene: a wolf placed by hand in front of the cat attacks, is bitten to
// death and eaten. The runtime's random draws (the wolf's steering, the cat's idle sounds, the
// spawner) must not decide the outcome, so it runs on several seeds.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/ui/text.h"
#include "game/core/controller.h"
#include "game/core/game_controller.h"
#include "game/core/scene_contract.h"
#include "game/core/ui_controller.h"
#include "game/core/vel_slider.h"
#include "game/creatures/enemy.h"
#include "game/player/vel_player.h"
#include "tests/support/session_fixture.h"
#include "world/scenes/game_play_scene.h"
#include "world/templates/creature_templates.h"

namespace {

using game::Constants;

class CreatureHuntTest : public game_test::SessionTest,
                         public ::testing::WithParamInterface<uint64_t> {
 protected:
  CreatureHuntTest() : SessionTest(testing_support::Harness::Options{GetParam()}) {}

  void Enter() {
    StartSinglePlayer();
    harness.Advance(10.0);
    ASSERT_TRUE(player->IsCameraRotationComplete());
  }

  game::Enemy& WolfAhead(float distance) {
    const engine::Vector3 at = player->transform().position() +
                               player->transform().forward() * distance +
                               engine::Vector3{0.f, 1.f, 0.f};
    engine::GameObject* wolf =
        world::BuildCreature(harness.scene(), game::templates::kWolf, at, /*handPlaced=*/true);
    return *wolf->GetComponent<game::Enemy>();
  }

  std::string Read(const engine::Ref<engine::Text>& text) { return text ? text->text : ""; }
};

TEST_P(CreatureHuntTest, AWolfAttacksIsBittenToDeathAndEatenForPointsHungerAndHealth) {
  // Just short of the second level, so the kill's reward brings a level-up.
  game::Controller::UpdateCurrency(game::Controller::kLevelIncrementScore - 50);
  Enter();
  session->prevLevel = game::Controller::GetLevel();
  ASSERT_EQ(session->prevLevel, 1);
  const int32_t points = game::Controller::GetCurrency();

  game::Enemy& wolf = WolfAhead(6.f);
  engine::Ref<game::Enemy> ref = &wolf;
  harness.Step();
  EXPECT_EQ(wolf.maxHealth, 40);
  EXPECT_EQ(wolf.damageValue, 13);

  // It notices the cat, closes in and bites.
  game::VelSlider& health = *ui->healthSlider;
  const float fullHealth = health.CurrentValue();
  harness.Advance(3.0);
  ASSERT_EQ(wolf.State(), Constants::kEnemyAttacking);
  EXPECT_LT(health.CurrentValue(), fullHealth);

  const std::string levelBefore = Read(ui->levelTextsGameplay.front());
  const std::string pointsBefore = Read(ui->currencyText);
  for (int bite = 0; bite < 5 && !wolf.IsDead(); ++bite) {
    player->Attack();
    harness.Advance(1.0);
  }
  ASSERT_EQ(wolf.State(), Constants::kEnemyDead);
  EXPECT_EQ(game::Controller::GetCurrency(), points + wolf.rewardValue);
  EXPECT_EQ(game::Controller::GetLevel(), 2);
  EXPECT_NE(Read(ui->currencyText), pointsBefore);
  EXPECT_NE(Read(ui->levelTextsGameplay.front()), levelBefore);
  EXPECT_EQ(Read(ui->msgText), "Level Up");
  EXPECT_EQ(wolf.gameObject().tag, "EatEnemy");
  EXPECT_FLOAT_EQ(health.CurrentValue(), health.maxValue);  // the kill refills it

  // A hungry cat eats the carcass.
  game::VelSlider& hunger = *ui->hungerSlider;
  hunger.DecrementSliderValue(0.5f);
  const float hungry = hunger.CurrentValue();
  // The cat steps up to its kill: the meal is offered where its body stands at the carcass.
  player->transform().SetPosition(wolf.transform().position() + engine::Vector3{0.f, 0.3f, 0.f});
  harness.Step(5);
  ASSERT_EQ(player->eatingEnemy.Get(), &wolf);
  ASSERT_TRUE(harness.IsWidgetVisible("eatButton"));
  ASSERT_TRUE(harness.HoldWidget("eatButton"));
  harness.Advance(2.1);
  harness.ReleaseWidget("eatButton");
  harness.Step();
  ASSERT_TRUE(ref);
  EXPECT_EQ(wolf.State(), Constants::kEnemyEaten);
  EXPECT_FALSE(wolf.gameObject().activeSelf());
  EXPECT_GT(hunger.CurrentValue(), hungry);
  EXPECT_EQ(player->eatingEnemy.Get(), nullptr);
  EXPECT_EQ(game::Controller::GetCurrency(), points + wolf.rewardValue);  // paid once
}

INSTANTIATE_TEST_SUITE_P(Seeds, CreatureHuntTest, ::testing::Values(12345u, 7u, 90210u));

}  // namespace
