// A creature's wound shows on its body for a moment and then leaves no trace; being placed in
// the world, which sets its health, is no wound.

#include "game/creatures/hit_flinch.h"

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/render/mesh_renderer.h"
#include "game/core/scene_contract.h"
#include "game/creatures/enemy_actions.h"
#include "tests/scenarios/creatures/creature_fixture.h"

namespace creature_test {
namespace {

struct Look {
  engine::Vector3 scale;
  engine::Color color;
};

Look LookOf(game::Enemy& e) {
  engine::GameObject& model = *e.model.Get();
  return {model.transform().localScale(),
          model.GetComponent<engine::MeshRenderer>()->material().color};
}

TEST_F(CreatureTest, ABiteFlashesAndSquashesTheBodyThenItComesBackAsItWas) {
  game::Enemy& e = Placed(game::templates::kWolf);  // 40 health
  auto* flinch = e.GetComponent<game::HitFlinch>();
  ASSERT_NE(flinch, nullptr);
  harness.Step(5);
  EXPECT_EQ(flinch->flinchCount(), 0) << "placement halved the health; that is no wound";
  const Look rest = LookOf(e);

  e.GetComponent<game::EnemyActions>()->ApplyDamage(12, false);
  harness.Step();
  EXPECT_EQ(flinch->flinchCount(), 1);
  EXPECT_TRUE(flinch->isFlinching());
  const Look hit = LookOf(e);
  EXPECT_LT(hit.scale.y, rest.scale.y);
  EXPECT_LT(hit.color.g, rest.color.g);  // redder
  EXPECT_LT(hit.color.b, rest.color.b);

  harness.Advance(1.0);
  EXPECT_FALSE(flinch->isFlinching());
  const Look after = LookOf(e);
  EXPECT_EQ(after.scale, rest.scale);
  EXPECT_TRUE(after.color == rest.color);

  // Two hits in a row come back to the same rest, not to the squashed look of the first.
  auto& actions = *e.GetComponent<game::EnemyActions>();
  actions.ApplyDamage(4, false);
  harness.Step(2);
  actions.ApplyDamage(4, false);
  harness.Step();
  EXPECT_EQ(flinch->flinchCount(), 3);
  harness.Advance(1.0);
  EXPECT_EQ(LookOf(e).scale, rest.scale);
  EXPECT_TRUE(LookOf(e).color == rest.color);
}

TEST_F(CreatureTest, TheKillingBiteFlinchesAndARePlacementDoesNot) {
  game::Enemy& prey = Placed(game::templates::kRabbit);
  auto* flinch = prey.GetComponent<game::HitFlinch>();
  ASSERT_NE(flinch, nullptr);
  harness.Step();
  prey.GetComponent<game::EnemyActions>()->ApplyDamage(1000, false);
  harness.Step();
  EXPECT_EQ(prey.State(), game::Constants::kEnemyDead);
  EXPECT_EQ(flinch->flinchCount(), 1);

  // In the pool (full health) and being placed (half of it, set while still free): no wound,
  // even with frames between the two. The next bite after that is one.
  game::Enemy& e = Placed(game::templates::kWolf, {30.f, 2.f, 30.f});
  auto* wolf = e.GetComponent<game::HitFlinch>();
  harness.Step();
  e.Reset();
  harness.Step(3);
  e.health /= 2;
  harness.Step();
  e.SetState(game::Constants::kEnemyIdle);
  harness.Step(3);
  EXPECT_EQ(wolf->flinchCount(), 0);
  e.GetComponent<game::EnemyActions>()->ApplyDamage(4, false);
  harness.Step();
  EXPECT_EQ(wolf->flinchCount(), 1);
}

}  // namespace
}  // namespace creature_test
