#include "world/scenes/ambient_props.h"

#include <cmath>
#include <memory>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/kits/sky_reactive.h"
#include "engine/math/quaternion.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "game/core/scene_contract.h"
#include "game/environment/rotate.h"
#include "game/environment/scale_in_out.h"
#include "world/meshes/procedural_meshes.h"
#include "world/scenes/game_world.h"

namespace world {
namespace {

using Kind = WorldLayout::Swarm::Kind;

constexpr float kGoldenAngle = 137.508f;  // degrees: spreads the members evenly round
constexpr float kGoldenFraction = 0.618034f;

struct Look {
  const char* name;
  std::string_view mesh;
  float lowest, highest;   // above the ground
  float slowest, fastest;  // degrees a second round the spot
};

constexpr Look kFireflies{"Fireflies", mesh_ids::kFirefly, 0.5f, 2.4f, 8.f, 22.f};
constexpr Look kButterflies{"Butterflies", mesh_ids::kButterfly, 0.6f, 1.6f, 35.f, 70.f};

/// 0..1, spread evenly but not in order over the members.
float Spread(int i, float shift) {
  const float v = static_cast<float>(i) * kGoldenFraction + shift;
  return v - std::floor(v);
}

void BuildSwarm(engine::Scene& scene, const GameWorld& world, const WorldLayout::Swarm& swarm,
                engine::Transform& parent, const std::shared_ptr<engine::Material>& material) {
  const Look& look = swarm.kind == Kind::kFireflies ? kFireflies : kButterflies;
  engine::GameObject& root = scene.CreateObject(look.name, &parent);
  const engine::Vector2 c = swarm.centre;
  root.transform().SetPosition({c.x, world.landscape.Height(c.x, c.y), c.y});
  engine::GameObject& members = scene.CreateObject("Members", &root.transform());
  auto& activation = root.AddComponent<engine::SkyTimeActivation>();
  activation.when = swarm.kind == Kind::kFireflies ? engine::SkyTimeActivation::When::kByNight
                                                   : engine::SkyTimeActivation::When::kByDay;
  activation.targets = {&members};
  const engine::Bounds bounds = ProceduralMeshes::Find(look.mesh)->bounds();
  for (int i = 0; i < swarm.count; ++i) {
    // An arm turning round the spot carries each member on its own ring, height and speed;
    // every other one goes the other way round.
    engine::GameObject& arm = scene.CreateObject("Arm", &members.transform());
    arm.transform().SetLocalRotation(
        engine::Quaternion::Euler(0.f, static_cast<float>(i) * kGoldenAngle, 0.f));
    const bool clockwise = i % 2 == 0;
    const float speed = look.slowest + (look.fastest - look.slowest) * Spread(i, 0.31f);
    arm.AddComponent<game::Rotate>().speed = static_cast<int>(clockwise ? speed : -speed);
    engine::GameObject& member = scene.CreateObject(std::string(look.mesh), &arm.transform());
    const float ring = swarm.radius * (0.25f + 0.75f * Spread(i, 0.57f));
    const float height = look.lowest + (look.highest - look.lowest) * Spread(i, 0.13f);
    member.transform().SetLocalPosition({ring, height, 0.f});
    // Facing the way the arm carries it: a positive turn about up moves +x towards -z.
    member.transform().SetLocalRotation(
        engine::Quaternion::Euler(0.f, clockwise ? 180.f : 0.f, 0.f));
    member.layer = game::layers::kProps;
    auto& renderer = member.AddComponent<engine::MeshRenderer>();
    renderer.SetMesh(std::string(look.mesh), bounds);
    renderer.SetSharedMaterial(material);
    member.AddComponent<game::ScaleInOut>();  // fireflies twinkle, wings flutter
  }
}

}  // namespace

void BuildAmbientProps(engine::Scene& scene, const GameWorld& world) {
  if (world.layout.swarms.empty()) return;
  engine::GameObject& group = scene.CreateObject("Ambient");
  // The meshes carry their own colours.
  auto plain = std::make_shared<engine::Material>("Ambient");
  for (const WorldLayout::Swarm& swarm : world.layout.swarms) {
    BuildSwarm(scene, world, swarm, group.transform(), plain);
  }
}

}  // namespace world
