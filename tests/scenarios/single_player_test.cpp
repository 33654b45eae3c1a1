// Whole single-player sessions in the real game scene, driven through the harness.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/time/time.h"
#include "game/core/controller.h"
#include "game/core/game_controller.h"
#include "game/core/player_spawn_point.h"
#include "game/core/scene_contract.h"
#include "game/core/sound_manager.h"
#include "game/core/ui_controller.h"
#include "game/core/vel_slider.h"
#include "game/creatures/enemy.h"
#include "game/player/camera_movement.h"
#include "game/player/vel_player.h"
#include "tests/support/session_fixture.h"
#include "world/scenes/game_play_scene.h"
#include "world/scenes/scene_contract.h"
#include "world/templates/creature_templates.h"

namespace {

using game::Constants;
using game_test::SessionTest;

class SinglePlayerTest : public SessionTest {
 protected:
  /// The player enters, the clock runs and the camera's introduction ends.
  void Enter() {
    StartSinglePlayer();
    harness.Advance(10.0);
    ASSERT_TRUE(player->IsCameraRotationComplete()) << "the camera introduction never ended";
  }

  /// Moves the player (and its body) to a world point on the ground or the water.
  void Teleport(float x, float z, float y) {
    player->transform().SetPosition({x, y + 0.1f, z});
    harness.Step(30);  // half a second to settle
  }
  void Teleport(float x, float z) { Teleport(x, z, world::TerrainHeight(x, z)); }

  /// A creature's body standing just in front of the player; `colliders` boxes on its body.
  game::Enemy& CreatureAhead(int colliders, Constants::EnemyState state) {
    engine::GameObject& go = harness.scene().CreateObject("Creature");
    go.layer = game::layers::kEnemy;
    go.transform().SetPosition(player->transform().position() +
                               player->transform().forward() * 2.f +
                               engine::Vector3{0.f, 0.5f, 0.f});
    go.AddComponent<engine::Rigidbody>().SetIsKinematic(true);
    for (int i = 0; i < colliders; ++i) {
      engine::GameObject& part = harness.scene().CreateObject("Part", &go.transform());
      part.layer = game::layers::kEnemy;
      part.transform().SetLocalPosition({0.3f * static_cast<float>(i), 0.f, 0.f});
      part.AddComponent<engine::BoxCollider>();
    }
    auto& enemy = go.AddComponent<game::Enemy>();
    enemy.SetState(state);
    return enemy;
  }
};

TEST_F(SinglePlayerTest, TheCatEntersOnTheGroundAtASpawnPoint) {
  StartSinglePlayer();
  harness.Step(2);
  const engine::Vector3 at = player->transform().position();
  bool atSpawnPoint = false;
  for (const auto& point : session->spawnPoints) {
    const engine::Vector3 p = point->transform().position();
    atSpawnPoint |= std::abs(p.x - at.x) < 0.1f && std::abs(p.z - at.z) < 0.1f;
  }
  EXPECT_TRUE(atSpawnPoint) << at.x << ", " << at.y << ", " << at.z;
  EXPECT_NEAR(at.y, world::TerrainHeight(at.x, at.z), 0.3f);
  EXPECT_EQ(player->transform().localScale().x, 1.f);  // level 1
}

// The main camera's ears go off when the cat enters; the cat carries its own, so the session
// stays audible: the music reaches a listener on the cat, now and half a minute later.
TEST_F(SinglePlayerTest, AStartedSessionIsHeardThroughTheCatsListener) {
  game::Controller::SetMusicValue(0.8f);
  Enter();
  auto& mixer = harness.runtime().System<engine::AudioMixer>();
  auto* sounds = session->soundManager.Get();
  ASSERT_NE(sounds, nullptr);
  for (int check = 0; check < 2; ++check) {
    engine::AudioListener* listener = mixer.activeListener();
    ASSERT_NE(listener, nullptr) << "no listener at check " << check;
    EXPECT_EQ(&listener->gameObject(), &player->gameObject());
    engine::AudioSource* music = sounds->backgroundSource.Get();
    ASSERT_NE(music, nullptr);
    EXPECT_TRUE(music->isPlaying());
    const engine::AudioMixer::Gains gains = mixer.GainsFor(*music);
    EXPECT_GT(gains.left + gains.right, 0.f) << "the music is silent at check " << check;
    harness.Advance(30.0);
  }
}

TEST_F(SinglePlayerTest, MovementWaitsForTheCameraThenTheJoystickWalksAndRuns) {
  StartSinglePlayer();
  ASSERT_TRUE(harness.DragJoystick({0.f, 1.f}));
  harness.Step(10);
  EXPECT_EQ(player->State(), Constants::kPlayerIdle);  // the introduction is still playing
  harness.ReleaseJoystick();

  harness.Advance(10.0);
  ASSERT_TRUE(player->IsCameraRotationComplete());
  const engine::Vector3 start = player->transform().position();
  ASSERT_TRUE(harness.DragJoystick({0.f, 1.f}, 30));
  EXPECT_EQ(player->State(), Constants::kPlayerRunning);
  EXPECT_GT((player->transform().position() - start).magnitude(), 1.f);
  auto* camera = harness.scene().Find("Main Camera")->GetComponent<game::CameraMovement>();
  EXPECT_FALSE(camera->canInteract);  // no camera dragging while the joystick is held

  ASSERT_TRUE(harness.DragJoystick({0.f, 0.3f}, 10));  // 3.6 after scaling: a walk
  EXPECT_EQ(player->State(), Constants::kPlayerWalking);
  harness.ReleaseJoystick();
  harness.Step(30);
  EXPECT_EQ(player->State(), Constants::kPlayerIdle);
  EXPECT_TRUE(camera->canInteract);
}

TEST_F(SinglePlayerTest, ABiteHitsEachLivingCreatureOnceAndSparesTheDead) {
  Enter();
  game::Enemy& alive = CreatureAhead(/*colliders=*/3, Constants::kEnemyIdle);
  game::Enemy& dead = CreatureAhead(/*colliders=*/1, Constants::kEnemyDead);
  std::vector<int> aliveHits;
  int deadHits = 0;
  alive.onApplyDamage.Add([&](int damage, int attacker) {
    aliveHits.push_back(damage);
    EXPECT_EQ(attacker, -1);
  });
  dead.onApplyDamage.Add([&](int, int) { ++deadHits; });
  harness.Step(2);

  player->Attack();
  ASSERT_EQ(aliveHits.size(), 1u);
  EXPECT_EQ(aliveHits[0], game::Controller::GetAttack());
  EXPECT_EQ(deadHits, 0);
  EXPECT_EQ(player->State(), Constants::kPlayerAttacking);
}

TEST_F(SinglePlayerTest, DrinkingAtTheLakeRaisesTheWaterMeter) {
  Enter();
  game::VelSlider& water = *ui->waterSlider;
  Teleport(-70.f, 60.f, world::kWaterLevel);  // the middle of the lake
  EXPECT_TRUE(player->isOnWater);
  ASSERT_TRUE(harness.IsWidgetVisible("drinkButton"));
  const float before = water.CurrentValue();
  ASSERT_TRUE(harness.HoldWidget("drinkButton"));
  EXPECT_TRUE(player->isDrinking);
  harness.Advance(2.0);
  harness.ReleaseWidget("drinkButton");
  EXPECT_NEAR(water.CurrentValue(), before + 0.1f, 0.01f);
  EXPECT_FALSE(player->isDrinking);
}

TEST_F(SinglePlayerTest, HoldingEatOnAMushroomEatsItForPoints) {
  Enter();
  Teleport(30.f, 45.f);  // the first mushroom
  ASSERT_TRUE(harness.IsWidgetVisible("eatButton"));
  ASSERT_TRUE(harness.HoldWidget("eatButton"));
  harness.Advance(2.1);
  harness.ReleaseWidget("eatButton");
  harness.Step();
  EXPECT_EQ(game::Controller::GetTotalCurrency(), 1000);
  EXPECT_EQ(harness.scene().Find("Mushroom_1"), nullptr);
}

// Only the cat's body reaches a mushroom: its sensing spheres (the bite's reach, the 8-unit
// follow sphere) overlap it from well away and must not offer a meal.
TEST_F(SinglePlayerTest, AMushroomIsReachedByTheCatsBodyNotItsSensingSpheres) {
  Enter();
  engine::GameObject* mushroom = harness.scene().Find("Mushroom_1");
  ASSERT_NE(mushroom, nullptr);
  const engine::Vector3 at = mushroom->transform().position();
  Teleport(at.x + 6.f, at.z);
  EXPECT_FALSE(harness.IsWidgetVisible("eatButton")) << "a meal offered from 6 units away";
  Teleport(at.x, at.z);
  EXPECT_TRUE(harness.IsWidgetVisible("eatButton"));
}

// A carcass becomes the meal when the cat's body stands at it; its sensing spheres reach it
// from 8 units away, and a second carcass leaving them must not take the buttons from the meal.
TEST_F(SinglePlayerTest, ACarcassIsTheMealOnlyWhereTheCatsBodyStands) {
  Enter();
  Teleport(0.f, 0.f);
  const engine::Vector3 cat = player->transform().position();
  const auto carcassAt = [&](float dx) {
    const float x = cat.x + dx, z = cat.z + 0.5f;
    engine::GameObject* go = world::BuildCreature(harness.scene(), game::templates::kFawn,
                                                  {x, world::TerrainHeight(x, z) + 0.5f, z}, true);
    go->GetComponent<game::Enemy>()->isDeadAtStart = true;
    harness.Step(10);
    return go->GetComponent<game::Enemy>();
  };
  game::Enemy* far = carcassAt(5.f);
  EXPECT_EQ(far->gameObject().tag, game::tags::kEatEnemy);
  EXPECT_EQ(player->eatingEnemy.Get(), nullptr) << "a meal offered from 5 units away";
  EXPECT_FALSE(harness.IsWidgetVisible("eatButton"));

  game::Enemy* near = carcassAt(0.f);
  EXPECT_EQ(player->eatingEnemy.Get(), near);
  ASSERT_TRUE(harness.IsWidgetVisible("eatButton"));
  // The far one leaves the follow sphere: the meal at the cat's feet keeps its buttons.
  far->transform().SetPosition(far->transform().position() + engine::Vector3{30.f, 0.f, 0.f});
  harness.Step(5);
  EXPECT_EQ(player->eatingEnemy.Get(), near);
  EXPECT_TRUE(harness.IsWidgetVisible("eatButton"));
}

// The call for help stays offered while a provoked creature of the spawner's (hand-placed ones
// register there too) is near; a creature the spawner does not hold does not count.
TEST_F(SinglePlayerTest, TheCallButtonFollowsTheSpawnersProvokedCreatures) {
  Enter();
  const engine::Vector3 at = player->transform().position() + player->transform().forward() * 4.f +
                             engine::Vector3{0.f, 1.f, 0.f};
  const auto provoked = [&](bool handPlaced) {
    engine::GameObject* go =
        world::BuildCreature(harness.scene(), game::templates::kWolf, at, handPlaced);
    harness.Step(2);
    auto* e = go->GetComponent<game::Enemy>();
    e->SetState(Constants::kEnemyRunning);
    return e;
  };
  game::Enemy* stray = provoked(false);
  ui->EnableCallButton();
  player->CheckForNearbyEnemies();
  EXPECT_FALSE(harness.IsWidgetVisible("callButton")) << "a creature outside the spawner counted";
  stray->SetState(Constants::kEnemyIdle);

  provoked(true);
  ui->EnableCallButton();
  player->CheckForNearbyEnemies();
  EXPECT_TRUE(harness.IsWidgetVisible("callButton"));
}

TEST_F(SinglePlayerTest, AnEmptyHealthBarKillsTheCatOnceAndEndsTheSession) {
  Enter();
  ui->ReduceHealth(100000.f);
  ui->ReduceHealth(100000.f);
  harness.Step();
  EXPECT_EQ(deaths, 1);
  EXPECT_EQ(player->State(), Constants::kPlayerDead);
  harness.Advance(2.1);
  EXPECT_EQ(session->GameState(), Constants::kGameStateEnded);
  EXPECT_TRUE(harness.IsWidgetVisible("gameOverItems"));
}

}  // namespace
