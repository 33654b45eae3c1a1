// The small signs a player reads in a fight and a jump: the health a bite takes floats up from
// the creature and fades, the view shakes when the cat is hurt (without turning, so the stick's
// directions hold) and dust puffs at the paws when the cat lands. None of them changes the game.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "engine/render/particle_system.h"
#include "engine/ui/text.h"
#include "game/core/damage_numbers.h"
#include "game/creatures/enemy.h"
#include "game/creatures/enemy_actions.h"
#include "game/player/camera_shake.h"
#include "game/player/landing_dust.h"
#include "game/player/player_actions.h"
#include "game/player/vel_player.h"
#include "tests/support/session_fixture.h"
#include "world/templates/creature_templates.h"

namespace game_test {
namespace {

class SmallFeedbackTest : public SessionTest {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    StartSinglePlayer();
    harness.Step();
    numbers = harness.scene().FirstListed<game::DamageNumbers>();
    ASSERT_NE(numbers, nullptr);
  }

  /// A wolf a few steps ahead of the camera, in the world and at rest.
  game::Enemy& WolfInView() {
    engine::Transform& view = engine::Camera::main()->transform();
    engine::Vector3 at = view.position() + view.forward() * 8.f;
    at.y = world::TerrainHeight(at.x, at.z) + 0.5f;
    engine::GameObject* go = world::BuildCreature(
        harness.scene(), world::CreatureTemplatePath(game::Constants::kEnemyWolf), at, true);
    EXPECT_NE(go, nullptr);
    harness.Step(3);
    return *go->GetComponent<game::Enemy>();
  }

  std::vector<const engine::Text*> ShownLabels() const {
    std::vector<const engine::Text*> shown;
    for (const auto& label : numbers->labels) {
      if (label->gameObject().activeInHierarchy()) shown.push_back(label.Get());
    }
    return shown;
  }

  game::DamageNumbers* numbers = nullptr;
};

TEST_F(SmallFeedbackTest, ABiteFloatsItsDamageUpFromTheCreatureAndItFadesAway) {
  game::Enemy& wolf = WolfInView();
  ASSERT_EQ(numbers->showing(), 0);
  const int before = wolf.health;
  wolf.GetComponent<game::EnemyActions>()->ApplyDamage(12, false);
  harness.Step();
  const int taken = before - wolf.health;
  ASSERT_GT(taken, 0);
  ASSERT_EQ(numbers->showing(), 1);
  const std::vector<const engine::Text*> shown = ShownLabels();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown.front()->text, std::to_string(taken));
  const float fresh = shown.front()->color.a;
  EXPECT_GT(fresh, 0.9f);

  // It stands over the creature and climbs.
  const engine::Vector3 start = numbers->WorldPoint(0);
  EXPECT_GT(start.y, wolf.transform().position().y);
  EXPECT_LT(engine::Vector3::Distance({start.x, 0.f, start.z}, {wolf.transform().position().x, 0.f,
                                                                wolf.transform().position().z}),
            0.5f);
  harness.Advance(numbers->seconds * 0.75);
  EXPECT_GT(numbers->WorldPoint(0).y, start.y + 0.5f * numbers->rise);
  EXPECT_LT(shown.front()->color.a, fresh);

  harness.Advance(numbers->seconds);
  EXPECT_EQ(numbers->showing(), 0);
  EXPECT_TRUE(ShownLabels().empty());
}

TEST_F(SmallFeedbackTest, MoreBitesThanLabelsReuseTheOldestAndNothingShowsBehindTheCamera) {
  const size_t pool = numbers->labels.size();
  ASSERT_GT(pool, 1u);
  engine::Transform& view = engine::Camera::main()->transform();
  const engine::Vector3 ahead = view.position() + view.forward() * 6.f;
  for (size_t i = 0; i < pool + 2; ++i) numbers->Show(ahead, static_cast<int>(i) + 1);
  EXPECT_EQ(numbers->showing(), static_cast<int>(pool));
  harness.Step();
  std::vector<std::string> texts;
  for (const engine::Text* label : ShownLabels()) texts.push_back(label->text);
  EXPECT_EQ(texts.size(), pool);
  // The first two gave way to the last two.
  EXPECT_EQ(std::count(texts.begin(), texts.end(), "1"), 0);
  EXPECT_EQ(std::count(texts.begin(), texts.end(), "2"), 0);
  EXPECT_EQ(std::count(texts.begin(), texts.end(), std::to_string(pool + 2)), 1);

  harness.Advance(2.0);
  numbers->Show(view.position() - view.forward() * 6.f, 5);
  numbers->Show(ahead, 0);  // a wound of nothing shows nothing
  harness.Step();
  EXPECT_EQ(numbers->showing(), 1);
  EXPECT_TRUE(ShownLabels().empty()) << "behind the camera";
}

TEST_F(SmallFeedbackTest, AWoundShakesTheViewAcrossItsOwnPlaneAndItComesToRest) {
  auto* shake = harness.scene().FirstListed<game::CameraShake>();
  ASSERT_NE(shake, nullptr);
  EXPECT_FALSE(shake->isShaking());
  ui->ReduceHealth(10.f);
  harness.Step(2);
  EXPECT_TRUE(shake->isShaking());

  // The offsets of one shake: across and up from the view, never along it, within the
  // amplitude, and still at the end.
  const engine::Vector3 forward = shake->transform().forward();
  shake->Begin();
  float largest = 0.f;
  for (int i = 0; i < 40; ++i) {
    const engine::Vector3 offset = shake->Step(shake->seconds / 32.f);
    EXPECT_NEAR(engine::Vector3::Dot(offset, forward), 0.f, 1e-4f) << i;
    EXPECT_LE(offset.magnitude(), shake->amplitude * 1.25f) << i;
    largest = std::max(largest, offset.magnitude());
    if (i >= 32) {
      EXPECT_EQ(offset, engine::Vector3::zero) << i;
    }
  }
  EXPECT_GT(largest, shake->amplitude * 0.3f);
  EXPECT_FALSE(shake->isShaking());
}

TEST_F(SmallFeedbackTest, ALandingPuffsDustAtThePawsOnce) {
  harness.Advance(1.0);
  auto* dust = player->GetComponentInChildren<game::LandingDust>();
  ASSERT_NE(dust, nullptr);
  ASSERT_NE(dust->dust.Get(), nullptr);
  ASSERT_TRUE(player->isGrounded);
  player->GetComponent<game::PlayerActions>()->Jump();
  int frames = 0;
  while (dust->puffCount() == 0 && frames < 200) {
    harness.Step();
    ++frames;
  }
  ASSERT_EQ(dust->puffCount(), 1) << "no landing within " << frames << " frames";
  const engine::ParticleSystem& puff = *dust->dust.Get();
  EXPECT_GT(puff.particleCount(), dust->count / 2);
  const engine::Vector3 paws = player->transform().position();
  for (const auto& p : puff.particles()) {
    EXPECT_LT(engine::Vector3::Distance(p.position, paws), 3.f);
    EXPECT_GE(p.velocity.y, -1.f) << "thrown out and up, not down into the ground";
  }
  harness.Advance(2.0);
  EXPECT_EQ(dust->puffCount(), 1);
  EXPECT_EQ(puff.particleCount(), 0);
}

}  // namespace
}  // namespace game_test
