#pragma once

#include <gtest/gtest.h>

#include <string_view>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/templates.h"
#include "engine/physics/box_collider.h"
#include "game/creatures/enemy.h"
#include "tests/support/harness.h"
#include "world/scenes/scene_contract.h"
#include "world/templates/creature_templates.h"

namespace creature_test {

/// A headless world with flat ground whose top is at y = 0, and creatures built from the game's
/// templates. No session: nothing pays rewards or refills meters here.
class CreatureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    world::RegisterLayers();
    world::RegisterCreatureTemplates();
    engine::GameObject& ground = harness.scene().CreateObject("Ground");
    ground.tag = "Terrain";
    ground.layer = game::layers::kTerrain;
    ground.transform().SetPosition({0.f, -1.f, 0.f});
    ground.AddComponent<engine::BoxCollider>().SetSize({400.f, 2.f, 400.f});
    harness.Step();
  }
  void TearDown() override { engine::Templates::Clear(); }

  /// A spawner-style creature (not hand-placed) built at `at`, not yet placed.
  game::Enemy& Creature(std::string_view path, engine::Vector3 at = {0.f, 2.f, 0.f}) {
    engine::GameObject* go = world::BuildCreature(harness.scene(), path, at, false);
    return *go->GetComponent<game::Enemy>();
  }

  /// As the spawner does: back to the pool, then placed.
  game::Enemy& Placed(std::string_view path, engine::Vector3 at = {0.f, 2.f, 0.f}) {
    game::Enemy& e = Creature(path, at);
    harness.Step();
    e.Reset();
    e.Init();
    harness.Step();  // the adapter starts
    return e;
  }

  testing_support::Harness harness;
};

}  // namespace creature_test
