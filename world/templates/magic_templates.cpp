/*
 * Builds the objects behind the cat's magic from code: two thrown balls, a lightning bolt and
 * three glowing effects. The balls and the bolt are registered as templates, a name tied to a
 * builder that receives the scene, so their parts are put together when a template is built. The
 * three effects are made at once as children of the effect holder and left switched off. Filling
 * the holder also registers the templates, so the bolt name it stores has a builder behind it.
 */
#include "world/templates/magic_templates.h"

#include <memory>
#include <string>

#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/templates.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "game/player/effects_handler.h"
#include "game/player/magic_ball.h"
#include "game/player/propeller.h"
#include "world/audio/sound_bank.h"
#include "world/meshes/procedural_meshes.h"
#include "world/scenes/scene_contract.h"

namespace world {
namespace {

struct BallLook {
  const char* name;
  engine::Color core;
  // Colours the trail of the flying ball; the explosion's sparks take the core colour instead.
  engine::Color sparks;
};

constexpr BallLook kFireball{"Fireball", {1.f, 0.45f, 0.08f}, {1.f, 0.78f, 0.2f}};
constexpr BallLook kIceball{"Iceball", {0.55f, 0.85f, 1.f}, {0.85f, 0.95f, 1.f}};

std::shared_ptr<engine::Material> Tint(std::string name, engine::Color color) {
  auto material = std::make_shared<engine::Material>();
  material->name = std::move(name);
  material->color = color;
  return material;
}

engine::ParticleSystem& Sparks(engine::GameObject& on, engine::Color color, float rate, float speed,
                               float size, float lifetime) {
  auto& sparks = on.AddComponent<engine::ParticleSystem>();
  sparks.startColor = color;
  sparks.emission.rateOverTime = rate;
  sparks.startSpeed = speed;
  sparks.startSize = size;
  sparks.startLifetime = lifetime;
  sparks.shapeAngle = 180.f;
  // The explosion needs the most room: 180 sparks a second for 0.6 s is about 108, so the cap
  // leaves space to spare.
  sparks.maxParticles = 200;
  return sparks;
}

// The root carries the body, the collider and the MagicBall, while the visuals are two children
// the MagicBall points to. Both balls share this builder and differ only in name and colours; the
// name also prefixes the children, as in "FireballEffect" and "FireballExplosion".
engine::GameObject& BuildBall(engine::Scene& scene, const BallLook& look) {
  engine::GameObject& ball = scene.CreateObject(look.name);
  ball.layer = game::layers::kMagic;
  auto& body = ball.AddComponent<engine::Rigidbody>();
  body.SetMass(1.f);
  body.SetIsKinematic(true);  // rides in the paw until thrown
  body.SetConstraints(engine::RigidbodyConstraints::kFreezeRotation);
  auto& box = ball.AddComponent<engine::BoxCollider>();
  box.SetSize({0.5f, 0.5f, 0.5f});
  // Off together with the kinematic body, so a ball still held in the paw does not collide with
  // the cat or anything near it.
  box.SetEnabled(false);
  auto& magic = ball.AddComponent<game::MagicBall>();

  engine::GameObject& flying =
      scene.CreateObject(std::string(look.name) + "Effect", &ball.transform());
  auto& core = flying.AddComponent<engine::MeshRenderer>();
  core.SetMesh(std::string(mesh_ids::kSphere), engine::Bounds({}, {0.6f, 0.6f, 0.6f}));
  core.SetSharedMaterial(Tint(std::string(look.name) + "Core", look.core));
  // The mesh bounds of 0.6 shrink to 0.18 across, well inside the 0.5 collision box.
  flying.transform().SetLocalScale({0.3f, 0.3f, 0.3f});
  Sparks(flying, look.sparks, 40.f, 0.6f, 0.25f, 0.5f);
  magic.fireballEffect = &flying;

  engine::GameObject& blast =
      scene.CreateObject(std::string(look.name) + "Explosion", &ball.transform());
  auto& burst = Sparks(blast, look.core, 180.f, 6.f, 0.5f, 0.7f);
  burst.duration = 0.6f;
  burst.loop = false;
  // Hidden until something activates it through explosionEffect; the burst then runs once, as it
  // does not loop.
  blast.SetActive(false);
  magic.explosionEffect = &blast;
  return ball;
}

engine::GameObject& BuildBolt(engine::Scene& scene) {
  engine::GameObject& bolt = scene.CreateObject("ElectricityPropeller");
  bolt.AddComponent<game::Propeller>();
  auto& glow = bolt.AddComponent<engine::MeshRenderer>();
  glow.SetMesh(std::string(mesh_ids::kCylinder), engine::Bounds({}, {0.4f, 2.f, 0.4f}));
  glow.SetSharedMaterial(Tint("LightningBolt", {0.75f, 0.8f, 1.f}));
  bolt.transform().SetLocalScale(engine::Vector3::one);
  Sparks(bolt, {0.8f, 0.9f, 1.f}, 120.f, 3.f, 0.2f, 0.3f);
  auto& crack = bolt.AddComponent<engine::AudioSource>();
  crack.clip = SoundBankClip("Lightning_Crack");
  // The crack belongs to the bolt's appearance, so whoever creates a bolt need not start the
  // sound.
  crack.playOnAwake = true;
  crack.spatialBlend = 1.f;
  return bolt;
}

engine::GameObject& Effect(engine::Transform& parent, const char* name, engine::Color color,
                           float rate, float speed, float gravity) {
  engine::GameObject& effect = engine::GameObject::Create(name, &parent);
  auto& sparks = Sparks(effect, color, rate, speed, 0.35f, 1.2f);
  sparks.gravityModifier = gravity;
  // Switched off only after it is fully set up; the holder's pointer is the way to show it later.
  effect.SetActive(false);
  return effect;
}

}  // namespace

void RegisterMagicTemplates() {
  RegisterLayers();
  // The qualified kFireball is the template's registered name, the plain one inside the builder is
  // the look defined above.
  engine::Templates::Register(
      std::string(game::templates::kFireball),
      [](engine::Scene& scene) -> engine::GameObject& { return BuildBall(scene, kFireball); });
  engine::Templates::Register(
      std::string(game::templates::kIceball),
      [](engine::Scene& scene) -> engine::GameObject& { return BuildBall(scene, kIceball); });
  engine::Templates::Register(std::string(game::templates::kElectricityPropeller), BuildBolt);
}

void BuildMagicEffects(game::EffectsHandler& effects) {
  RegisterMagicTemplates();
  effects.electricityPropellerTemplate =
      engine::Template{std::string(game::templates::kElectricityPropeller)};
  engine::Transform& holder = effects.transform();
  effects.thunderboltEffect =
      &Effect(holder, "ThunderboltEffect", {0.8f, 0.9f, 1.f}, 80.f, 4.f, 0.f);
  // The negative gravity makes the hearts drift upwards.
  effects.heartEffect = &Effect(holder, "HeartEffect", {1.f, 0.35f, 0.5f}, 20.f, 1.5f, -0.2f);
  effects.floorEffect = &Effect(holder, "FloorEffect", {0.6f, 1.f, 0.6f}, 60.f, 2.f, 0.f);
}

}  // namespace world
