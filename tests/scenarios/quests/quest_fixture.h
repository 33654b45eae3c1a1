#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "game/core/scene_contract.h"
#include "game/creatures/enemy.h"
#include "game/player/vel_player.h"
#include "tests/support/session_fixture.h"
#include "world/scenes/game_play_scene.h"
#include "world/templates/creature_templates.h"

namespace game_test {

/// The real game scene with the cat in the world and the clock running; quest objects are
/// made by hand in open ground away from the cat.
class QuestTest : public SessionTest {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    if (HasFatalFailure()) return;
    StartSinglePlayer();
    if (HasFatalFailure()) return;
    harness.Advance(6.0);
  }

  /// A point on the ground `metres` ahead of the cat.
  engine::Vector3 Ahead(float metres) const {
    const engine::Vector3 p =
        player->transform().position() + player->transform().forward() * metres;
    return {p.x, world::TerrainHeight(p.x, p.z), p.z};
  }

  /// An object tagged `tag` with a trigger box round it and the behaviour T.
  template <typename T>
  T& Place(std::string_view tag, engine::Vector3 at, engine::Vector3 size = {1.5f, 2.f, 1.5f}) {
    engine::GameObject& go = harness.scene().CreateObject(std::string(tag));
    go.tag = std::string(tag);
    go.layer = engine::Physics::kIgnoreRaycastLayer;
    go.transform().SetPosition(at + engine::Vector3{0.f, size.y * 0.5f, 0.f});
    auto& box = go.AddComponent<engine::BoxCollider>();
    box.SetSize(size);
    box.SetIsTrigger(true);
    return go.AddComponent<T>();
  }

  /// The cat stands on `at` for half a second.
  void WalkTo(engine::Vector3 at) {
    player->transform().SetPosition(at + engine::Vector3{0.f, 0.2f, 0.f});
    harness.Step(30);
  }

  /// A hand-placed rabbit standing at `at`.
  game::Enemy& Guard(engine::Vector3 at) {
    engine::GameObject* go = world::BuildCreature(harness.scene(), game::templates::kRabbit,
                                                  at + engine::Vector3{0.f, 1.f, 0.f}, true);
    EXPECT_NE(go, nullptr);
    return *go->GetComponent<game::Enemy>();
  }

  /// The banner's text once its fade has run.
  std::string Banner() {
    harness.Advance(1.0);
    return harness.ReadText("msgText");
  }

  /// The session's cut-scene camera, made here when the scene has none.
  engine::Camera& ShotCamera() {
    if (auto* camera = session->cutSceneCamera.Get()) return *camera;
    engine::GameObject& go = harness.scene().CreateObject("CutSceneCamera");
    auto& camera = go.AddComponent<engine::Camera>();
    go.SetActive(false);
    session->cutSceneCamera = &camera;
    return camera;
  }
};

}  // namespace game_test
