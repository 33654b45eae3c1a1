/*
 * Assembles the single-player cat and the animation controller that both its bodies use. The root
 * object holds what does not depend on age: physics, hearing, control components, sounds and
 * trigger spheres. Under it hang a cub and an adult model, each with its own animator, hit box,
 * marked points and landing dust, handed to the model switcher. The world's home marker has to be
 * in the scene before the player is built, because the builder looks it up there. Registering the
 * player also registers the magic templates, since the player refers to its balls by template
 * name.
 */
#include "world/templates/player_template.h"

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/audio/audio_listener.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/templates.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "game/core/offline_player_controller.h"
#include "game/player/landing_dust.h"
#include "game/player/model_details.h"
#include "game/player/player_actions.h"
#include "game/player/player_model.h"
#include "game/player/player_model_switcher.h"
#include "game/player/vel_player.h"
#include "world/audio/sound_bank.h"
#include "world/scenes/game_play_scene.h"
#include "world/scenes/scene_contract.h"
#include "world/scenes/world_builder.h"
#include "world/templates/cat_appearance.h"
#include "world/templates/magic_templates.h"

namespace world {
namespace {

namespace anim = game::anim;

using engine::AnimatorConditionMode;
using engine::AnimatorParameter;

// Speeds come from the joystick scaled by (40, 12): under 4 forward walks, from 4 it runs.
constexpr float kStillSpeed = 0.1f;
// Slightly below 4 because the transition to running tests for greater, so a speed of exactly 4
// already runs.
constexpr float kRunSpeed = 3.95f;

// The texture goes by the same name as the material. It is read back from the coat because the
// argument has been moved from by then.
std::shared_ptr<engine::Material> Coat(std::string name, engine::Color color) {
  auto coat = std::make_shared<engine::Material>();
  coat->name = std::move(name);
  coat->color = color;
  coat->mainTexture = coat->name;
  return coat;
}

/// One model variant: the animated body with its marked points.
game::ModelDetails& BuildModel(engine::Scene& scene, engine::Transform& root, std::string name,
                               std::string meshId, engine::Vector3 size) {
  engine::GameObject& model = scene.CreateObject(std::move(name), &root);
  model.layer = game::layers::kPlayer;
  model.transform().SetLocalPosition({0.f, 0.04f, 0.f});
  auto& animator = model.AddComponent<engine::Animator>();
  animator.SetController(BigCatAnimatorController());
  model.AddComponent<game::PlayerModel>();
  // The body box is what creatures hit; it stays clear of the ground so only the root's capsule
  // stands on terrain and water (one contact pair, one enter and one exit).
  auto& box = model.AddComponent<engine::BoxCollider>();
  // Centre and height are both 0.6 of the model's height, so the box spans 0.3 to 0.9 of it: for
  // the adult, 1.2 high, from 0.36 to 1.08 above the model's origin.
  box.SetCenter({0.f, size.y * 0.6f, 0.f});
  box.SetSize({size.x * 0.9f, size.y * 0.6f, size.z * 0.9f});
  auto& renderer = model.AddComponent<engine::MeshRenderer>();
  renderer.SetMesh(std::move(meshId), engine::Bounds({0.f, size.y / 2.f, 0.f}, size));
  // The order of the slots matters: the coat is slot 0 and the tattoo slot 1, which tatooMatIndex
  // below relies on.
  renderer.SetSharedMaterials({CatCoatMaterials().front(), CatTatooSlot()});

  // Makes an empty child of the model, so the point moves and turns with the body. Most offsets
  // are fractions of the model's size, which lets one set of numbers serve cub and adult.
  auto point = [&](const char* pointName, engine::Vector3 local) -> engine::Transform& {
    engine::GameObject& go = scene.CreateObject(pointName, &model.transform());
    go.transform().SetLocalPosition(local);
    return go.transform();
  };
  auto& details = model.AddComponent<game::ModelDetails>();
  details.animator = &animator;
  details.throwHandTransform = &point("ThrowHand", {0.3f, 0.4f, size.z * 0.45f});
  details.faceTransform = &point("Face", {0.f, size.y * 0.85f, size.z * 0.5f});
  details.pickupLocation = &point("FoodPickup", {0.f, size.y * 0.8f, size.z * 0.55f});
  // Well clear of the muzzle: 3.6 ahead for the adult and 2.25 for the cub.
  details.dropLocation = &point("FoodDrop", {0.f, 0.3f, size.z * 1.5f});
  details.effectHitTarget = &point("EffectHitTarget", {0.f, size.y * 0.6f, 0.f});
  details.modelRenderer = {&renderer};
  // Must change together with the order of the shared materials above.
  details.tatooMatIndex = 1;

  // Dust thrown out round the paws on landing, low over the ground.
  engine::GameObject& feet = scene.CreateObject("LandingDust", &model.transform());
  feet.transform().SetLocalPosition({0.f, 0.05f, 0.f});
  auto& dust = feet.AddComponent<engine::ParticleSystem>();
  // A fixed seed makes the dust scatter the same way from run to run.
  dust.SetRandomSeed(0x9e3779b9u);
  // With autoplay, looping and emission all off, the system throws nothing by itself; LandingDust
  // gets the pointer to drive it.
  dust.playOnAwake = false;
  dust.loop = false;
  dust.emission.enabled = false;
  dust.shapeAngle = 12.f;
  // Speed and size follow the model's height: the adult's dust starts at 2.88, the cub's at 1.92.
  dust.startSpeed = 2.4f * size.y;
  dust.startSize = 0.4f * size.y;
  dust.startLifetime = 0.6f;
  dust.gravityModifier = 0.1f;
  dust.startColor = {0.72f, 0.63f, 0.5f, 0.7f};
  dust.maxParticles = 60;
  model.AddComponent<game::LandingDust>().dust = &dust;
  return details;
}

// Adds a trigger sphere as a child of the root. The tag doubles as the object's name and is what
// tells one sphere from another, since both lie on the player layer.
void Trigger(engine::Scene& scene, engine::Transform& root, std::string_view tag, float radius,
             engine::Vector3 center) {
  engine::GameObject& go = scene.CreateObject(std::string(tag), &root);
  go.tag = std::string(tag);
  go.layer = game::layers::kPlayer;
  go.transform().SetLocalPosition(center);
  auto& sphere = go.AddComponent<engine::SphereCollider>();
  sphere.SetRadius(radius);
  sphere.SetIsTrigger(true);
}

// The root's components come first, then the two models, the home marker and the trigger spheres.
// References to the components are kept while building because later steps still fill them in.
engine::GameObject& BuildPlayer(engine::Scene& scene) {
  engine::GameObject& root = scene.CreateObject("Player");
  root.tag = std::string(game::tags::kPlayer);
  root.layer = game::layers::kPlayer;
  auto& body = root.AddComponent<engine::Rigidbody>();
  // The jump is an upward impulse of 150 (a momentum change): at 30 kg the cat leaves the ground
  // at 5 m/s and rises about 1.3 m, a body height, plainly seen from the follow camera.
  body.SetMass(30.f);
  // Keeps bumps and slopes from tipping the cat over; physics moves it but does not turn it.
  body.SetConstraints(engine::RigidbodyConstraints::kFreezeRotation);
  auto& capsule = root.AddComponent<engine::CapsuleCollider>();
  // The capsule lies along the cat's length, reaching 1.2 ahead and behind. Its underside is at
  // 0.6 - 0.55 = 0.05 above the root's origin. It keeps this size for both cub and adult.
  capsule.SetDirection(engine::CapsuleDirection::kZ);
  capsule.SetRadius(0.55f);
  capsule.SetHeight(2.4f);
  capsule.SetCenter({0.f, 0.6f, 0.f});
  // The session turns the main camera's ears off when the cat enters: the cat hears for it.
  root.AddComponent<engine::AudioListener>();

  auto& player = root.AddComponent<game::VelPlayer>();
  // These fields are bit masks, one bit per layer number, so several layers are joined with |.
  // Water counts as terrain here, which lets the cat stand in the lake as well as on land.
  player.terrainLayer = (1 << game::layers::kTerrain) | (1 << game::layers::kWater);
  player.enemyLayer = 1 << game::layers::kEnemy;
  // Online the cat can face both kinds, so this mask holds the ordinary enemy layer too.
  player.onlineEnemyLayer = (1 << game::layers::kEnemy) | (1 << game::layers::kOnlineEnemy);
  player.minYPos = kWaterLevel - 0.4f;  // wading depth in the lake
  player.coatMaterials = CatCoatMaterials();
  player.tatooTextures = CatTatooTextures();
  player.startingClip = {SoundBankClip("Player_Roar1"), SoundBankClip("Player_Roar2"),
                         SoundBankClip("Player_Roar3")};
  player.attackingClip = {SoundBankClip("Player_Attack1"), SoundBankClip("Player_Attack2"),
                          SoundBankClip("Player_Attack3")};
  player.randomSoundClip = {SoundBankClip("Player_Chuff"), SoundBankClip("Player_Growl")};
  player.runningClip = SoundBankClip("Player_Run");
  player.swimmingClip = SoundBankClip("Player_Swim");
  player.deathClip = SoundBankClip("Player_Death");
  player.jumpClip = SoundBankClip("Player_Jump");
  player.eatingClip = SoundBankClip("Player_Eating");
  player.foodPickUpClip = SoundBankClip("Food_PickUp");
  player.foodDropClip = SoundBankClip("Food_Drop");
  // Only the names are stored; RegisterPlayerTemplate sees to it that builders exist for them.
  player.fireballTemplate = engine::Template{std::string(game::templates::kFireball)};
  player.iceballTemplate = engine::Template{std::string(game::templates::kIceball)};
  // The invincible cat shines pale gold over its stripes.
  player.invincibilityMat = Coat("Coat_Invincible", {1.f, 0.92f, 0.55f});
  root.AddComponent<game::PlayerActions>();
  root.AddComponent<game::OfflinePlayerController>();

  // Both bodies are built up front under the same root, so growing up needs no new objects, only a
  // change between the two that the switcher holds.
  auto& switcher = root.AddComponent<game::PlayerModelSwitcher>();
  switcher.childModel =
      &BuildModel(scene, root.transform(), "ChildModel", "BigCatCub", {0.7f, 0.8f, 1.5f});
  switcher.adultModel =
      &BuildModel(scene, root.transform(), "AdultModel", "BigCat", {1.f, 1.2f, 2.4f});

  // The world's home marker, hidden until the player shows it on the map.
  for (const auto& object : scene.objects()) {
    // Takes the first object with the home name that has no parent, so a nested object of the same
    // name is passed over. If there is none, homeTransform keeps its initial value.
    if (object->name == WorldBuilder::kHomeName && !object->transform().parent()) {
      player.homeTransform = &object->transform();
      break;
    }
  }

  // Centred 1.2 ahead with a radius of 2.5, the attack sphere reaches 3.7 in front of the cat but
  // only 1.3 behind it.
  Trigger(scene, root.transform(), game::tags::kAttackCheckCollider, 2.5f, {0.f, 0.6f, 1.2f});
  Trigger(scene, root.transform(), game::tags::kWorkerFollowCollider, 8.f, {0.f, 0.6f, 0.f});
  return root;
}

}  // namespace

// Builds a new controller on each call. Actions are started by triggers, walking and running by
// the forward speed, and events inside the states tell the game when an action takes effect or
// ends.
engine::AnimatorController BigCatAnimatorController() {
  engine::AnimatorController c;
  c.name = "BigCat";
  // Each state gives its name, its length and whether it loops. Being in the air and eating loop
  // and have no timed exit below, so they last until a transition takes them elsewhere; death
  // plays once and has no timed exit either.
  c.states = {{anim::kIdle, 2.f, true}, {anim::kWalk, 1.f, true},   {anim::kRun, 0.6f, true},
              {anim::kJump, 0.9f},      {anim::kInAir, 0.8f, true}, {anim::kAttack, 0.8f},
              {anim::kAttack2, 0.9f},   {anim::kGotHit, 0.6f},      {anim::kEat, 1.2f, true},
              {anim::kHowl, 2.f},       {anim::kDead, 1.5f},        {anim::kJumpAndPlay, 1.2f}};
  c.parameters = {AnimatorParameter::Float(anim::kSpeedX), AnimatorParameter::Float(anim::kSpeedY),
                  AnimatorParameter::Bool(anim::kIsInWater),
                  AnimatorParameter::Bool(anim::kIsDead)};
  // Walk and run are left out because speed alone selects them. Each name serves as both trigger
  // and state, so an entry here must also appear among the states.
  const char* triggers[] = {anim::kIdle,    anim::kJump,       anim::kInAir, anim::kAttack,
                            anim::kAttack2, anim::kGotHit,     anim::kEat,   anim::kHowl,
                            anim::kDead,    anim::kJumpAndPlay};
  for (const char* t : triggers) c.parameters.push_back(AnimatorParameter::Trigger(t));
  for (const char* t : triggers) {
    c.transitions.push_back({"", t, {{t, AnimatorConditionMode::kIf, 0.f}}});
  }
  // Locomotion follows the forward speed.
  c.transitions.push_back(
      {anim::kIdle, anim::kWalk, {{anim::kSpeedY, AnimatorConditionMode::kGreater, kStillSpeed}}});
  // A second transition is needed for moving backwards, because conditions within one transition
  // must all hold. At -4 the cat still only walks, as running asks for a positive speed.
  c.transitions.push_back(
      {anim::kIdle, anim::kWalk, {{anim::kSpeedY, AnimatorConditionMode::kLess, -kStillSpeed}}});
  c.transitions.push_back(
      {anim::kWalk, anim::kRun, {{anim::kSpeedY, AnimatorConditionMode::kGreater, kRunSpeed}}});
  // Running drops to walking first, even on a sudden stop; the walk then passes on to standing.
  c.transitions.push_back(
      {anim::kRun, anim::kWalk, {{anim::kSpeedY, AnimatorConditionMode::kLess, kRunSpeed}}});
  // Both conditions together mean a speed between -0.1 and 0.1: at 0.05 the cat stands, at -2 it
  // goes on walking.
  c.transitions.push_back({anim::kWalk,
                           anim::kIdle,
                           {{anim::kSpeedY, AnimatorConditionMode::kLess, kStillSpeed},
                            {anim::kSpeedY, AnimatorConditionMode::kGreater, -kStillSpeed}}});
  // One-off actions fall back to standing when they end.
  for (const char* once : {anim::kJump, anim::kAttack, anim::kAttack2, anim::kGotHit, anim::kHowl,
                           anim::kJumpAndPlay}) {
    // No condition, only an exit time of 1, so the state plays to its full length before it
    // leaves.
    c.transitions.push_back({once, anim::kIdle, {}, true, 1.f});
  }
  // Times are fractions of the state, not seconds: an attack of length 0.8 throws at 0.4 and
  // completes at 0.76. The completion events sit at 0.95 so that they fire before the exit at 1.
  c.events = {{anim::kAttack, 0.5f, anim::events::kThrow},
              {anim::kAttack, 0.95f, anim::events::kAttackComplete},
              {anim::kAttack2, 0.95f, anim::events::kAttackComplete},
              {anim::kAttack2, 0.5f, anim::events::kThrow},
              {anim::kJump, 0.95f, anim::events::kJumpComplete},
              {anim::kEat, 0.95f, anim::events::kEatComplete},
              {anim::kHowl, 0.95f, anim::events::kHowlComplete}};
  c.defaultState = anim::kIdle;
  return c;
}

// The magic templates go first, so the ball names stored in the player can be resolved by the time
// a player is built.
void RegisterPlayerTemplate() {
  RegisterMagicTemplates();
  engine::Templates::Register(std::string(game::templates::kPlayer), BuildPlayer);
}

}  // namespace world
