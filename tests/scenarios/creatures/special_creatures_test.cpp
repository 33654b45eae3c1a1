// Ranged and exploding creatures meeting the real player.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "game/core/scene_contract.h"
#include "game/core/vel_slider.h"
#include "game/creatures/enemy.h"
#include "game/creatures/enemy_actions.h"
#include "game/creatures/exploding_enemy.h"
#include "game/creatures/hurled_effect.h"
#include "game/creatures/special_effect_enemy.h"
#include "game/environment/destroy_object.h"
#include "tests/support/session_fixture.h"
#include "world/scenes/game_play_scene.h"
#include "world/templates/creature_templates.h"

namespace {

using game::Constants;

// Adds a creature in front of the player and two readings to the session fixture: the hurled
// effects now in the scene and the player's health. As Ahead works from the player's transform,
// the session must be started first.
class SpecialCreaturesTest : public game_test::SessionTest {
 protected:
  /// Hand-placed where the sensing volume would provoke it, unless `attackable` is false.
  game::Enemy& Ahead(std::string_view path, float distance, bool attackable) {
    engine::Vector3 at = player->transform().position() + player->transform().forward() * distance;
    at.y = world::TerrainHeight(at.x, at.z) + 1.f;
    engine::GameObject* go = world::BuildCreature(harness.scene(), path, at, true);
    auto* e = go->GetComponent<game::Enemy>();
    e->canColliderTriggerEnemyBeAttacked = attackable;
    return *e;
  }
  // Counts what exists at this moment, so 0 can mean "not released yet" as well as "already gone".
  int Effects() {
    return static_cast<int>(harness.scene().FindObjectsOfType<game::HurledEffect>().size());
  }
  float Health() { return ui->healthSlider->CurrentValue(); }
};

TEST_F(SpecialCreaturesTest, ARangedCreatureHurlsFireThatBurnsTheCatInItsVolume) {
  StartSinglePlayer();
  harness.Advance(8.0);
  game::Enemy& elemental = Ahead(world::creature_templates::kElemental, 18.f, false);
  auto* ranged = elemental.GetComponent<game::SpecialEffectEnemy>();
  ASSERT_NE(ranged, nullptr);
  harness.Step(3);
  ASSERT_TRUE(ranged->IsHurling());  // the cat stands inside its encounter volume
  const float before = Health();
  bool flew = false;
  // Stops at the first loss of health, so the check below measures one hit; the limit of 240
  // frames ends the loop if nothing lands.
  for (int i = 0; i < 240 && Health() == before; ++i) {
    harness.Step();
    // Remembered across frames, because the effect may be gone again by the time the loop ends.
    flew = flew || Effects() > 0;
  }
  EXPECT_TRUE(flew);
  EXPECT_FLOAT_EQ(Health(), before - 10.f);
}

TEST_F(SpecialCreaturesTest, ProvokingARangedCreatureStopsItsHurlAtOnce) {
  StartSinglePlayer();
  harness.Advance(8.0);
  // At 80 the cat is well beyond the 18 used above, and the test starts the hurl itself through
  // Init.
  game::Enemy& elemental = Ahead(world::creature_templates::kElemental, 80.f, false);
  auto* ranged = elemental.GetComponent<game::SpecialEffectEnemy>();
  harness.Step(3);
  ranged->Init(player->transform());
  harness.Advance(ranged->specialEffectRepeatInterval + 0.1);  // the hurl has begun
  // Shows that the provocation comes before the release; with an effect already in flight, the
  // later count would say nothing about a cancelled one.
  ASSERT_EQ(Effects(), 0);
  elemental.GetComponent<game::EnemyActions>()->Provoked(*player, true);
  EXPECT_FALSE(ranged->IsHurling());
  harness.Advance(3.0);
  EXPECT_EQ(Effects(), 0);  // the release it had scheduled never came
}

TEST_F(SpecialCreaturesTest, AnExplodingCreatureKeepsItsOtherDeathHandlersAndGoesWithTheBlast) {
  StartSinglePlayer();
  harness.Advance(8.0);
  game::Enemy& wolf = Ahead(world::creature_templates::kFireWolf, 70.f, true);
  ASSERT_NE(wolf.GetComponent<game::ExplodingEnemy>(), nullptr);
  int guardCounted = 0;
  wolf.onDeath.Add([&](game::Enemy&) { ++guardCounted; });  // before the blast subscribes
  // Gives the exploding component its first frames, in which it subscribes, so the two counters
  // stand before and after it in the handler list.
  harness.Step(2);
  int lateCounted = 0;
  wolf.onDeath.Add([&](game::Enemy&) { ++lateCounted; });  // after it
  // Turns null once the carcass is destroyed, which lets the test ask about it after the blast.
  engine::Ref<game::Enemy> carcass = &wolf;
  // One more than its health, so a single hit is sure to kill.
  wolf.ApplyDamage(wolf.health + 1, -1);
  EXPECT_EQ(guardCounted, 1);
  EXPECT_EQ(lateCounted, 1);
  const auto blasts = harness.scene().FindObjectsOfType<game::DestroyObject>();
  ASSERT_EQ(blasts.size(), 1u);
  // The checks fall at 1 s and 2 s after the death, on either side of the callback that takes the
  // carcass away.
  harness.Advance(1.0);
  EXPECT_TRUE(carcass);
  harness.Advance(1.0);  // the blast's callback at 1.5 s
  EXPECT_FALSE(carcass);
}

}  // namespace
