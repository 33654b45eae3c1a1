// Session statistics watch a real game scene played frame by frame through a session runner.

#include "autopilot/session_stats.h"

#include <gtest/gtest.h>

#include <string>

#include "autopilot/session_runner.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/time/time.h"
#include "game/core/game_controller.h"
#include "game/core/scene_contract.h"
#include "game/core/ui_controller.h"
#include "game/core/vel_slider.h"
#include "game/creatures/enemy.h"
#include "game/creatures/enemy_generator.h"
#include "game/player/vel_player.h"
#include "tests/support/session_fixture.h"
#include "world/templates/creature_templates.h"

namespace {

using autopilot::InputAction;
using game::Constants;

class SessionStatsTest : public game_test::SessionTest {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    // Only the creatures a test places: the spawner's rounds would add their own kills.
    session->enemyGenerator->CanPlaceEnemies(false);
    StartSinglePlayer();
    Run(10.0);  // the camera's introduction
    ASSERT_TRUE(player->IsCameraRotationComplete());
  }

  void Run(double seconds) {
    const int frames = static_cast<int>(seconds * runner.fps() + 0.5);
    for (int i = 0; i < frames; ++i) runner.Frame();
  }
  void Apply(const InputAction& action) { ASSERT_TRUE(runner.driver().Apply(action)); }
  const autopilot::SessionStats& stats() const { return runner.stats(); }

  /// A creature dropped onto the ground `distance` ahead of the cat.
  game::Enemy& Creature(std::string_view kind, float distance) {
    const engine::Vector3 at = player->transform().position() +
                               player->transform().forward() * distance +
                               engine::Vector3{0.f, 30.f, 0.f};
    engine::GameObject* object = world::BuildCreature(harness.scene(), kind, at, true);
    return *object->GetComponent<game::Enemy>();
  }
  void Kill(game::Enemy& enemy) {
    enemy.ApplyDamage(100000, -1);
    runner.Frame();
  }

  autopilot::SessionRunner runner{harness.runtime(), {}};
};

TEST_F(SessionStatsTest, KillsAreCountedByKindButNotACarcassTheSceneLaysOut) {
  game::Enemy& wolf = Creature(game::templates::kWolf, 30.f);
  game::Enemy& rabbit = Creature(game::templates::kRabbit, 35.f);
  game::Enemy& secondRabbit = Creature(game::templates::kRabbit, 40.f);
  game::Enemy& carcass = Creature(game::templates::kRabbit, 45.f);
  carcass.isDeadAtStart = true;  // before its first frame, as a scene would author it
  runner.Frame();
  ASSERT_EQ(carcass.State(), Constants::kEnemyDead);
  ASSERT_EQ(carcass.gameObject().tag, "EatEnemy");  // it lies there as food
  for (const game::Enemy* e : {&wolf, &rabbit, &secondRabbit}) ASSERT_FALSE(e->IsDead());
  EXPECT_EQ(stats().kills(), 0);

  Kill(wolf);
  Kill(rabbit);
  Kill(secondRabbit);
  Kill(rabbit);  // already dead: no second kill
  EXPECT_EQ(stats().kills(), 3);
  const auto& byKind = stats().killsByKind();
  EXPECT_EQ(byKind.size(), 2u);
  EXPECT_EQ(byKind.at(Constants::kEnemyWolf), 1);
  EXPECT_EQ(byKind.at(Constants::kEnemyRabbit), 2);
}

TEST_F(SessionStatsTest, AMealIsCountedWhenItEndsAndADrinkOnlyWhenItRaisedTheWater) {
  game::Enemy& rabbit = Creature(game::templates::kRabbit, 2.f);
  runner.Frame();
  Kill(rabbit);
  // Up to the kill: the meal is offered where the cat's body stands at the carcass.
  player->transform().SetPosition(rabbit.transform().position() + engine::Vector3{0.f, 0.3f, 0.f});
  Run(0.2);
  ASSERT_TRUE(harness.IsWidgetVisible("eatButton"));
  Apply(InputAction::Hold("eatButton"));
  Run(1.0);
  EXPECT_EQ(stats().meals(), 0);  // half eaten
  Run(1.5);
  Apply(InputAction::Release("eatButton"));
  runner.Frame();
  EXPECT_EQ(stats().meals(), 1);
  EXPECT_EQ(stats().drinks(), 0);  // eating bends the cat down as a drink does

  // Onto the middle of the first water of the scene, wherever it lies.
  engine::GameObject* water = harness.scene().FindWithTag(game::tags::kWater);
  ASSERT_NE(water, nullptr);
  const engine::Bounds lake = water->GetComponent<engine::Collider>()->bounds();
  player->transform().SetPosition({lake.center.x, lake.max().y + 0.1f, lake.center.z});
  Run(0.5);
  ASSERT_TRUE(harness.IsWidgetVisible("drinkButton"));
  Apply(InputAction::Hold("drinkButton"));
  runner.Frame();  // a sip let go at once
  Apply(InputAction::Release("drinkButton"));
  runner.Frame();
  EXPECT_EQ(stats().drinks(), 0);
  Apply(InputAction::Hold("drinkButton"));
  Run(2.0);
  EXPECT_EQ(stats().drinks(), 0);  // still drinking
  Apply(InputAction::Release("drinkButton"));
  runner.Frame();
  EXPECT_EQ(stats().drinks(), 1);
  EXPECT_EQ(stats().meals(), 1);
}

struct DeathCase {
  const char* name;
  const char* cause;
};

class SessionStatsDeathTest : public SessionStatsTest,
                              public ::testing::WithParamInterface<DeathCase> {};

TEST_P(SessionStatsDeathTest, TheCauseOfDeathIsTheMeterThatEmptiedOrTheFoeAtTheCat) {
  const std::string which = GetParam().name;
  if (which == "wolf") {
    game::Enemy& wolf = Creature(game::templates::kWolf, 6.f);
    for (int i = 0; i < 300 && wolf.State() != Constants::kEnemyAttacking; ++i) runner.Frame();
    ASSERT_EQ(wolf.State(), Constants::kEnemyAttacking);
  }
  EXPECT_EQ(stats().causeOfDeath(), "");
  EXPECT_LT(stats().lastDeathTime(), 0.0);
  if (which == "thirst") {
    ui->waterSlider->DecrementSliderValue(10.f);
  } else if (which == "hunger") {
    ui->hungerSlider->DecrementSliderValue(10.f);
  } else {
    ui->ReduceHealth(1e6f);
  }
  const double when = engine::Time::timeAsDouble();
  runner.Frame();
  ASSERT_EQ(deaths, 1);
  EXPECT_EQ(stats().deaths(), 1);
  EXPECT_EQ(stats().causeOfDeath(), GetParam().cause);
  EXPECT_NEAR(stats().lastDeathTime(), when, 0.05);
  Run(3.0);  // the game over screen: still one death
  EXPECT_EQ(stats().deaths(), 1);
}

INSTANTIATE_TEST_SUITE_P(Causes, SessionStatsDeathTest,
                         ::testing::Values(DeathCase{"thirst", "thirst"},
                                           DeathCase{"hunger", "hunger"},
                                           DeathCase{"wolf", "wounds from wolf"},
                                           DeathCase{"alone", "wounds"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SessionStatsKindNameTest, KindsReadAsWords) {
  using autopilot::SessionStats;
  EXPECT_EQ(SessionStats::KindName(Constants::kEnemyWolf), "wolf");
  EXPECT_EQ(SessionStats::KindName(Constants::kEnemyFireWolf), "fire wolf");
  EXPECT_EQ(SessionStats::KindName(Constants::kEnemyRhinoBeetle), "rhino beetle");
  EXPECT_EQ(SessionStats::KindName(static_cast<Constants::EnemyType>(999)), "creature");
}

}  // namespace
