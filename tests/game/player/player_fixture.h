#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/math/quaternion.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "game/core/controller.h"
#include "game/core/game_controller.h"
#include "game/core/player_spawn_point.h"
#include "game/core/ui_controller.h"
#include "game/core/vel_slider.h"
#include "game/player/player_model.h"
#include "game/player/survival_meters.h"
#include "game/player/vel_player.h"
#include "tests/support/harness.h"

namespace game_test {

/// The physics layers of the player's small world. The player finds the ground and the creatures
/// through the masks the fixture gives it, so any free layers do.
namespace layers {
inline constexpr int kTerrain = 8;
inline constexpr int kPlayer = 9;
inline constexpr int kEnemy = 10;
}  // namespace layers

/// The hit, howl and attack clips: their lengths set how long the reactions last.
inline constexpr float kGotHitLength = 0.6f;
inline constexpr float kHowlLength = 1.5f;
inline constexpr float kAttackLength = 0.8f;
inline constexpr float kStartingHealth = 100.f;

/// An animator with the states, parameters and events the player drives.
inline engine::AnimatorController PlayerAnimatorController() {
  using P = engine::AnimatorParameter;
  engine::AnimatorController c;
  c.name = "TestCat";
  c.states = {{"Idle", 1.f, true},   {"Walk", 1.f, true}, {"GotHit", kGotHitLength},
              {"Howl", kHowlLength}, {"Eat", 1.f, true},  {"Attack", kAttackLength},
              {"InAir", 1.f, true},  {"JumpAndPlay", 1.f}};
  c.parameters = {P::Float("SpeedX"),  P::Float("SpeedY"),   P::Bool("IsInWater"),
                  P::Trigger("Idle"),  P::Trigger("GotHit"), P::Trigger("Howl"),
                  P::Trigger("Eat"),   P::Trigger("InAir"),  P::Trigger("JumpAndPlay"),
                  P::Trigger("Attack")};
  for (const char* s : {"Idle", "GotHit", "Howl", "Eat", "InAir", "JumpAndPlay", "Attack"}) {
    c.transitions.push_back({"", s, {{s, engine::AnimatorConditionMode::kIf, 0.f}}});
  }
  c.transitions.push_back({"GotHit", "Idle", {}, true, 1.f});
  c.transitions.push_back({"Attack", "Idle", {}, true, 1.f});
  c.events = {{"Howl", 1.f, "HowlComplete"}, {"Attack", 1.f, "AttackComplete"}};
  c.defaultState = "Idle";
  return c;
}

inline std::shared_ptr<const engine::AudioClip> TestClip(const std::string& name) {
  return engine::AudioClip::Create(name, std::vector<float>(4410, 0.f), 44100);  // 0.1 s
}

/// A small world for one player: a session controller with a HUD (health, stamina and the food
/// buttons; none with `withHud` off), a ground box and the player built as its template would be: a
/// root with a body, a capsule and the VelPlayer, and a model child with the animator, the event
/// relay and a box.
struct Ground {
  float tiltDegrees = 0.f;  // about the world x axis
  std::string tag = "Terrain";
};

class PlayerTest : public ::testing::Test {
 protected:
  void SetUp() override { game::Controller::Init(); }

  /// Everything the player's start reads (store values, ground) must be set before this.
  void Build() { Build(Ground{}); }
  void Build(const Ground& g) {
    engine::Scene& scene = harness.scene();
    {
      engine::Scene::Batch batch(scene);
      BuildSession(scene);
      BuildGround(scene, g);
      BuildPlayer(scene);
    }
    harness.Step();  // every Start has run
    session->survival->health.Init(kStartingHealth);
  }

  void BuildSession(engine::Scene& scene) {
    engine::GameObject& hub = scene.CreateObject("Session");
    if (!withHud) {
      session = &hub.AddComponent<game::GameController>();
      return;
    }
    ui = &hub.AddComponent<game::UIController>();
    session = &hub.AddComponent<game::GameController>();
    session->uiController = ui;
    engine::GameObject& health = scene.CreateObject("Health", &hub.transform());
    health.AddComponent<engine::Image>();
    healthBar = &health.AddComponent<game::VelSlider>();
    ui->healthSlider = healthBar;
    engine::GameObject& stamina = scene.CreateObject("Stamina", &hub.transform());
    staminaBar = &stamina.AddComponent<engine::Image>();
    ui->gameMenuStaminaSlider = staminaBar;
    ui->eatProgressBar =
        &scene.CreateObject("EatBar", &hub.transform()).AddComponent<engine::Image>();
    auto button = [&](const char* name) {
      return &scene.CreateObject(name, &hub.transform()).AddComponent<engine::Button>();
    };
    ui->eatButton = button("eatButton");
    ui->pickUpButton = button("pickUpButton");
    ui->dropButton = button("dropButton");
    ui->callButton = button("callButton");
    ui->drinkButton = button("drinkButton");
  }

  void BuildGround(engine::Scene& scene, const Ground& g) {
    engine::GameObject& go = scene.CreateObject("Ground");
    go.tag = g.tag;
    go.layer = layers::kTerrain;
    go.transform().SetRotation(engine::Quaternion::Euler(g.tiltDegrees, 0.f, 0.f));
    // The top face passes through the origin whatever the tilt.
    go.transform().SetPosition(go.transform().up() * -0.5f);
    go.AddComponent<engine::BoxCollider>().SetSize({200.f, 1.f, 200.f});
    ground = &go;
  }

  void BuildPlayer(engine::Scene& scene) {
    engine::GameObject& spawn = scene.CreateObject("Spawn");
    spawn.transform().SetPosition(spawnPosition);
    auto& point = spawn.AddComponent<game::PlayerSpawnPoint>();

    engine::GameObject& root = scene.CreateObject("Player");
    root.tag = "Player";
    root.layer = layers::kPlayer;
    body = &root.AddComponent<engine::Rigidbody>();
    body->SetConstraints(engine::RigidbodyConstraints::kFreezeRotation);
    auto& capsule = root.AddComponent<engine::CapsuleCollider>();
    capsule.SetCenter({0.f, 1.f, 0.f});
    player = &root.AddComponent<game::VelPlayer>();
    player->terrainLayer = 1 << layers::kTerrain;
    player->enemyLayer = 1 << layers::kEnemy;
    player->spawnPoints = {&point};

    engine::GameObject& model = scene.CreateObject("Model", &root.transform());
    model.layer = layers::kPlayer;
    model.transform().SetLocalPosition({0.f, 0.04f, 0.f});
    animator = &model.AddComponent<engine::Animator>();
    animator->SetController(PlayerAnimatorController());
    relay = &model.AddComponent<game::PlayerModel>();
    auto& box = model.AddComponent<engine::BoxCollider>();
    box.SetCenter({0.f, 1.f, 0.f});
    box.SetSize({0.6f, 0.6f, 1.2f});
    player->model = &model;

    session->player = player;
  }

  /// The camera introduction has ended: movement input counts from now on.
  void Introduced() { player->CameraRotationComplete(); }

  std::string AnimatorState() const { return animator->GetCurrentStateInfo().name; }
  float Health() const { return session->survival->health.value(); }

  testing_support::Harness harness;
  /// Off: the session has no HUD at all (a headless run).
  bool withHud = true;
  engine::Vector3 spawnPosition;
  game::GameController* session = nullptr;
  game::UIController* ui = nullptr;
  game::VelSlider* healthBar = nullptr;
  engine::Image* staminaBar = nullptr;
  engine::GameObject* ground = nullptr;
  game::VelPlayer* player = nullptr;
  engine::Rigidbody* body = nullptr;
  engine::Animator* animator = nullptr;
  game::PlayerModel* relay = nullptr;
};

}  // namespace game_test
