/*
 * Builds the creatures, from rabbits to bosses, out of tables, together with the explosion and the
 * hurled fire that some of them use. A Kind row describes an ordinary creature, and a Variant
 * scales a Kind into a boss, clan leader or ambusher. Build turns either into a scene object. It
 * is reached through the registered templates, which hold pointers into the tables, or directly
 * through BuildCreature. The tables must therefore outlive the registrations, and they are static
 * for that reason.
 */
#include "world/templates/creature_templates.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/templates.h"
#include "engine/core/transform.h"
#include "engine/kits/bar_widget.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/layer_mask.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "game/creatures/enemy.h"
#include "game/creatures/enemy_boss.h"
#include "game/creatures/enemy_clan_boss.h"
#include "game/creatures/enemy_eat_transform.h"
#include "game/creatures/enemy_generator.h"
#include "game/creatures/exploding_enemy.h"
#include "game/creatures/hit_flinch.h"
#include "game/creatures/hurled_effect.h"
#include "game/creatures/physical_idle_movement.h"
#include "game/creatures/special_effect_enemy.h"
#include "game/creatures/special_effect_trigger.h"
#include "game/environment/destroy_object.h"
#include "world/audio/sound_bank.h"
#include "world/meshes/creature_models.h"
#include "world/meshes/posed_models.h"
#include "world/meshes/procedural_meshes.h"
#include "world/scenes/scene_contract.h"
#include "world/templates/spawn_lists.h"

namespace world {
namespace {

namespace anim = game::anim;

using game::Constants;
using namespace creature_templates;

/// Where a flyer's model rides above its body: on the ground, in flight, and as a carcass.
struct Flight {
  // Besides being copied to the Enemy, this narrows a measured body box in BodySize.
  bool canFly;
  bool attackInAir;
  // The three heights are for a creature of scale 1; Build multiplies them by the variant's scale.
  float groundY;
  float flyingY;
  float deathY;
};

// Both flags are off, and the ground and carcass heights of 0 leave the model at the foot of the
// body box.
constexpr Flight kWalks{false, false, 0.f, 1.f, 0.f};

/// What a kind does besides biting or fleeing.
enum class Special {
  kNone,
  kRanged,     ///< hurls burning effects at a cat in its encounter volume
  kExploding,  ///< bursts when it dies
};

/// What tells one kind of creature from another.
struct Kind {
  // The rows of kKinds fill these fields by position, so a field added or moved here shifts each
  // row. The path is the template's key and must be unique.
  std::string_view path;
  // Serves as the mesh id, as the key to the posed model and as part of the object's name, so it
  // must match the model's name exactly.
  const char* name;
  Constants::EnemyType type;
  bool canAttack;
  bool isSmall;
  bool onWaterOnly;
  int maxHealth;
  int damage;
  int speed;
  int reward;
  // For scale 1; Build multiplies it by the cube of the scale.
  float mass;
  engine::Vector3 size;  // body box
  float patrol;          // idle walk distance; 0 for none
  // Sound bank clips; empty for none (prey never attacks).
  std::string_view attackBeginClip;
  std::string_view attackClip;
  std::string_view deathClip;
  Flight flight;
  // Last and with a default, so rows without a special ability can leave it out.
  Special special = Special::kNone;
};

// A zero body box is measured from the kind's model.
constexpr engine::Vector3 kFromModel{0.f, 0.f, 0.f};

// One row per creature type, since both lookups stop at the first match. Kinds without sounds of
// their own borrow those of another: the stag bleats with the fawn's clip, for one. A health,
// damage or reward changed here also changes the bosses, clan leaders and ambushers grown from
// that row, because they are multiples of it.
constexpr Kind kKinds[] = {
    {game::templates::kRabbit,
     "Rabbit",
     Constants::kEnemyRabbit,
     false,
     true,
     false,
     20,
     0,
     450,
     30,
     4.f,
     {0.5f, 0.5f, 0.8f},
     12.f,
     "",
     "",
     "Rabbit_Squeal",
     kWalks},
    {game::templates::kFawn,
     "Fawn",
     Constants::kEnemyFawn,
     false,
     false,
     false,
     60,
     0,
     400,
     60,
     30.f,
     {0.7f, 1.2f, 1.4f},
     15.f,
     "",
     "",
     "Fawn_Bleat",
     kWalks},
    {game::templates::kWolf,
     "Wolf",
     Constants::kEnemyWolf,
     true,
     false,
     false,
     80,
     25,
     380,
     100,
     40.f,
     {0.7f, 1.f, 1.6f},
     15.f,
     "Wolf_Snarl",
     "Wolf_Bite",
     "Wolf_Yelp",
     kWalks},
    {game::templates::kBear,
     "Bear",
     Constants::kEnemyBear,
     true,
     false,
     false,
     200,
     40,
     300,
     200,
     250.f,
     {1.4f, 1.8f, 2.6f},
     0.f,
     "Bear_Roar",
     "Bear_Swipe",
     "Bear_Groan",
     kWalks},
    {game::templates::kFish,
     "Fish",
     Constants::kEnemyFish,
     false,
     true,
     true,
     10,
     0,
     250,
     20,
     2.f,
     {0.3f, 0.3f, 0.8f},
     0.f,
     "",
     "",
     "Fish_Splash",
     kWalks},

    // A stag outruns the cat on open ground and is worth the chase.
    {game::templates::kStag,
     "Stag",
     Constants::kEnemyStag,
     false,
     false,
     false,
     90,
     0,
     500,
     120,
     90.f,
     {0.8f, 1.7f, 1.9f},
     20.f,
     "",
     "",
     "Fawn_Bleat",
     kWalks},
    // A rival cat: quick, hits hard for its size, and guards its patch.
    {game::templates::kCougar,
     "Cougar",
     Constants::kEnemyCougar,
     true,
     false,
     false,
     100,
     30,
     420,
     130,
     55.f,
     {0.6f, 0.9f, 1.8f},
     18.f,
     "Wolf_Snarl",
     "Wolf_Bite",
     "Wolf_Yelp",
     kWalks},
    // Sure-footed and slow to tire, but slower than the stag and easier meat.
    {game::templates::kGoat,
     "Goat",
     Constants::kEnemyGoat,
     false,
     false,
     false,
     50,
     0,
     360,
     50,
     25.f,
     {0.55f, 0.9f, 1.1f},
     10.f,
     "",
     "",
     "Fawn_Bleat",
     kWalks},
    // Grazes peacefully until the cat picks a fight, then tramples it: the most meat around.
    {game::templates::kBuffalo,
     "Buffalo",
     Constants::kEnemyBuffalo,
     true,
     false,
     false,
     260,
     45,
     280,
     260,
     400.f,
     {1.5f, 1.9f, 2.8f},
     8.f,
     "Bear_Roar",
     "Bear_Swipe",
     "Bear_Groan",
     kWalks},
    // Perches on the ground, takes off when it moves and strikes from the air: little to eat,
    // hard to pin down.
    {game::templates::kEagle,
     "Eagle",
     Constants::kEnemyEagle,
     true,
     true,
     false,
     30,
     15,
     460,
     70,
     5.f,
     {0.6f, 0.6f, 0.8f},
     25.f,
     "Rabbit_Squeal",
     "Wolf_Bite",
     "Rabbit_Squeal",
     {true, true, 0.f, 3.5f, 0.f}},

    // The rest of the world's creatures, most of them found away from the start.
    {kElemental, "Elemental", Constants::kEnemyElemental, true, false, false, 160, 40, 240, 220,
     180.f, kFromModel, 6.f, "Bear_Roar", "Bear_Swipe", "Bear_Groan", kWalks, Special::kRanged},
    {kBee,
     "Bee",
     Constants::kEnemyBee,
     true,
     true,
     false,
     24,
     16,
     480,
     50,
     2.f,
     kFromModel,
     20.f,
     "Rabbit_Squeal",
     "Wolf_Bite",
     "Rabbit_Squeal",
     {true, true, 0.f, 2.2f, 0.f}},
    {kSpider, "Spider", Constants::kEnemySpider, true, false, false, 70, 26, 360, 90, 30.f,
     kFromModel, 12.f, "Wolf_Snarl", "Wolf_Bite", "Rabbit_Squeal", kWalks},
    {kScorpion, "Scorpion", Constants::kEnemyScorpion, true, false, false, 90, 34, 320, 110, 40.f,
     kFromModel, 10.f, "Wolf_Snarl", "Wolf_Bite", "Wolf_Yelp", kWalks},
    {kCerebus, "Cerebus", Constants::kEnemyCerebus, true, false, false, 240, 50, 340, 280, 260.f,
     kFromModel, 10.f, "Bear_Roar", "Bear_Swipe", "Bear_Groan", kWalks},
    {kFireWolf, "FireWolf", Constants::kEnemyFireWolf, true, false, false, 100, 30, 400, 140, 45.f,
     kFromModel, 15.f, "Wolf_Snarl", "Wolf_Bite", "Wolf_Yelp", kWalks, Special::kExploding},
    {kPurpleWolf, "PurpleWolf", Constants::kEnemyPurpleWolf, true, false, false, 90, 28, 390, 120,
     42.f, kFromModel, 15.f, "Wolf_Snarl", "Wolf_Bite", "Wolf_Yelp", kWalks},
    {kPhrynus, "Phrynus", Constants::kEnemyPhrynus, true, false, false, 60, 22, 340, 80, 20.f,
     kFromModel, 10.f, "Wolf_Snarl", "Wolf_Bite", "Rabbit_Squeal", kWalks, Special::kExploding},
    {kFireDragon,
     "FireDragon",
     Constants::kEnemyFireDragon,
     true,
     false,
     false,
     220,
     46,
     380,
     300,
     300.f,
     kFromModel,
     20.f,
     "Bear_Roar",
     "Bear_Swipe",
     "Bear_Groan",
     {true, true, 0.f, 6.f, 0.f},
     Special::kRanged},
    {kCat, "Cat", Constants::kEnemyCat, true, false, false, 70, 20, 430, 90, 25.f, kFromModel, 15.f,
     "Wolf_Snarl", "Wolf_Bite", "Wolf_Yelp", kWalks},
    {kFireCat, "FireCat", Constants::kEnemyFireCat, true, false, false, 90, 26, 440, 120, 35.f,
     kFromModel, 15.f, "Wolf_Snarl", "Wolf_Bite", "Wolf_Yelp", kWalks},
    {kIceCat, "IceCat", Constants::kEnemyIceCat, true, false, false, 90, 26, 440, 120, 35.f,
     kFromModel, 15.f, "Wolf_Snarl", "Wolf_Bite", "Wolf_Yelp", kWalks},
    {kFireTiger, "FireTiger", Constants::kEnemyFireTiger, true, false, false, 180, 44, 410, 240,
     160.f, kFromModel, 18.f, "Bear_Roar", "Bear_Swipe", "Bear_Groan", kWalks},
    {kBlackTiger, "BlackTiger", Constants::kEnemyBlackTiger, true, false, false, 180, 44, 410, 240,
     160.f, kFromModel, 18.f, "Bear_Roar", "Bear_Swipe", "Bear_Groan", kWalks},
    {kFlyingMonster,
     "FlyingMonster",
     Constants::kEnemyFlyingMonster,
     true,
     false,
     false,
     120,
     32,
     420,
     160,
     60.f,
     kFromModel,
     20.f,
     "Bear_Roar",
     "Wolf_Bite",
     "Wolf_Yelp",
     {true, true, 0.f, 4.5f, 0.f}},
    {kRhinoBeetle, "RhinoBeetle", Constants::kEnemyRhinoBeetle, true, false, false, 160, 36, 260,
     180, 120.f, kFromModel, 8.f, "Bear_Roar", "Bear_Swipe", "Bear_Groan", kWalks},
    // Outruns everything on the plain; the biggest meal that never fights back.
    {kHorse, "Horse", Constants::kEnemyHorse, false, false, false, 110, 0, 540, 130, 300.f,
     kFromModel, 25.f, "", "", "Fawn_Bleat", kWalks},
};

// Knows ordinary kinds only: the path of a boss, clan leader or ambusher gives null, and
// BuildCreature then searches the variants.
const Kind* FindKind(std::string_view path) {
  for (const Kind& kind : kKinds) {
    if (kind.path == path) return &kind;
  }
  return nullptr;
}

// The boss, clan and ambush tables refer to creatures by type, and their users follow the result
// without checking it. A type named in those tables must therefore have a row in kKinds.
const Kind* FindKind(Constants::EnemyType type) {
  for (const Kind& kind : kKinds) {
    if (kind.type == type) return &kind;
  }
  return nullptr;
}

/// The body box of a kind: authored, or the model's size at rest. A flyer's box leaves its
/// wings out, so it still passes between trees.
engine::Vector3 BodySize(const Kind& kind) {
  // An authored box is used as it is; the minimum sides and the narrowing below apply only to
  // measured ones.
  if (!(kind.size == kFromModel)) return kind.size;
  const PosedModel* model = PosedModels::Find(kind.name);
  // Without a model there is nothing to measure, so a middling box stands in and the creature can
  // still be built.
  if (!model) return {0.8f, 0.8f, 1.2f};
  // A model's size at rest is content: measured once per model, not by merging its mesh for
  // every creature placed.
  static std::unordered_map<const PosedModel*, engine::Vector3> measured;
  // One lookup serves both cases: try_emplace adds an empty entry and reports isNew the first time
  // a model is seen, and later calls find the stored size.
  auto [at, isNew] = measured.try_emplace(model);
  if (isNew) at->second = model->Merged().bounds().size();
  const engine::Vector3 extent = at->second;
  // No side may be thinner than 0.3, so a flat or spindly model still has a body that can stand
  // and be hit.
  engine::Vector3 size{std::max(0.3f, extent.x), std::max(0.3f, extent.y),
                       std::max(0.3f, extent.z)};
  // Limits the width to 0.7 of the length for flyers and for models wider than they are long. A
  // spider 2 wide and 1.5 long gets a width of 1.05. A walker 0.9 wide and 1 long is left alone,
  // and a box already narrower than the limit is never widened.
  if (kind.flight.canFly || size.x > size.z) size.x = std::min(size.x, size.z * 0.7f);
  return size;
}

/// A kind made bigger and stronger: a boss, a super boss, a clan leader or an ambusher.
struct Variant {
  // Must equal what BossTemplatePath, ClanLeaderTemplatePath or AmbushTemplatePaths gives for the
  // same creature, as those are how others ask for it.
  std::string path;
  std::string name;
  // Points into kKinds and is not owned. Build follows it, so it must be set before the variant is
  // used.
  const Kind* kind = nullptr;
  // Applies to the body, the model and the flight heights. Speed and patrol distance are not
  // scaled: a boss moves with its kind's own values.
  float scale = 1.f;
  float health = 1.f;  // multipliers of the kind's values
  float damage = 1.f;
  float reward = 1.f;
  // A boss type takes precedence over a clan number in Build, so a clan leader must keep kBossNone
  // here.
  Constants::EnemyBossType bossType = Constants::kBossNone;
  Constants::BossCategory category = Constants::kBossNormal;
  int32_t clanNumber = 0;  // 1..4 for a clan leader
};

// Rounds to the nearest whole number instead of cutting off the fraction: a spider's damage of 26
// times 1.6 is 41.6 and becomes 42, not 41.
int32_t Scaled(int32_t value, float mult) {
  return static_cast<int32_t>(std::lround(static_cast<float>(value) * mult));
}

constexpr float kRangedReach = 28.f;  // world units from a ranged creature to the cat it hurls at

// Expects the size already scaled by the variant, so that the effect leaves a boss at the height
// of its own head.
void AddSpecial(engine::GameObject& root, const Kind& kind, engine::Vector3 size) {
  switch (kind.special) {
    case Special::kNone:
      break;
    case Special::kRanged: {
      engine::GameObject& mouth = engine::GameObject::Create("EffectOrigin", &root.transform());
      // Height 0 is at the feet and z 0 at the middle of the body. The front face is at half the
      // length, so 0.6 puts the origin just ahead of it: on a body 2 long it is at 1.2, with the
      // face at 1.
      mouth.transform().SetLocalPosition({0.f, size.y * 0.8f, size.z * 0.6f});
      auto& ranged = root.AddComponent<game::SpecialEffectEnemy>();
      ranged.specialEffectOriginator = &mouth.transform();
      ranged.specialEffect = engine::Template{std::string(kHurledFireTemplate)};
      ranged.animDuration = 1.f;
      ranged.specialEffectClip = SoundBankClip("Effect_Hurl");
      // Its encounter volume rides on a body of its own, so its contacts never reach the
      // creature's sensing, and the ground rays pass through it.
      engine::GameObject& reach = engine::GameObject::Create("EncounterVolume", &root.transform());
      reach.layer = engine::Physics::kIgnoreRaycastLayer;
      reach.AddComponent<engine::Rigidbody>().SetIsKinematic(true);
      auto& sphere = reach.AddComponent<engine::SphereCollider>();
      // The root itself is not scaled, so the reach is the same 28 units for a boss as for its
      // ordinary kind.
      sphere.SetRadius(kRangedReach);
      sphere.SetIsTrigger(true);
      reach.AddComponent<game::SpecialEffectTrigger>().specialEnemy = &ranged;
      break;
    }
    case Special::kExploding:
      root.AddComponent<game::ExplodingEnemy>().explosionEffect =
          engine::Template{std::string(kExplosionTemplate)};
      break;
  }
}

// Makes an ordinary creature when variant is null and a grown one otherwise. The root keeps a
// scale of 1 and its parts are given sizes already multiplied; only the Model child is scaled.
// Scaling the root too would count the scale twice. The position is left to the caller, and the
// Enemy gets pointers to the model, animator, bar and line end, which live on children of the same
// root.
engine::GameObject& Build(engine::Scene& scene, const Kind& kind, const Variant* variant) {
  const float scale = variant ? variant->scale : 1.f;
  const engine::Vector3 size = BodySize(kind) * scale;
  const std::string name = variant ? variant->name : std::string("Enemy_") + kind.name;
  engine::GameObject& root = scene.CreateObject(name);
  root.layer = game::layers::kEnemy;
  auto& body = root.AddComponent<engine::Rigidbody>();
  // Mass follows volume: at twice the size a spider of 30 weighs 30 * 8 = 240, so it is as hard to
  // push as it looks.
  body.SetMass(kind.mass * scale * scale * scale);
  // Physics may move the body but not tip it over; turning is left to code.
  body.SetConstraints(engine::RigidbodyConstraints::kFreezeRotation);
  auto& box = root.AddComponent<engine::BoxCollider>();
  // The root's origin is at the feet, so the box is raised by half its height to stand on it.
  box.SetCenter({0.f, size.y / 2.f, 0.f});
  box.SetSize(size);
  // A creature's box only stands and walks on the ground: its corners are enough there.
  box.SetGroundContactByCorners(true);

  engine::GameObject& model = scene.CreateObject("Model", &root.transform());
  model.layer = game::layers::kEnemy;
  model.transform().SetLocalScale({scale, scale, scale});
  auto& animator = model.AddComponent<engine::Animator>();
  animator.SetController(CreatureAnimatorController());
  // The Model child is already scaled, so its bounds are given in unscaled units. Passing the full
  // size would make a boss's bounds twice too large at scale 2.
  const engine::Vector3 meshSize = size / scale;
  // A boss wears its own marks over its kind's body.
  const BossLook* bossLook = variant && variant->bossType != Constants::kBossNone
                                 ? CreatureModels::FindBoss(variant->bossType)
                                 : nullptr;
  model.AddComponent<engine::MeshRenderer>().SetMesh(
      bossLook ? bossLook->meshId : std::string(kind.name),
      engine::Bounds({0.f, meshSize.y / 2.f, 0.f}, meshSize));

  engine::GameObject& bar = scene.CreateObject("EnergyBar", &root.transform());
  // The bar floats 0.6 above the top of the body box at any scale, because only the height is
  // scaled.
  bar.transform().SetLocalPosition({0.f, size.y + 0.6f, 0.f});
  auto& energy = bar.AddComponent<engine::BarWidget>();

  engine::GameObject& lineEnd = scene.CreateObject("LineCastEnd", &root.transform());
  // Placed at mid height, one full body length beyond the front face. For a wolf 1.6 long it lies
  // at z 2.4 and the face at 0.8, so a larger body looks proportionally further ahead.
  lineEnd.transform().SetLocalPosition({0.f, size.y / 2.f, size.z * 1.5f});

  auto& enemy = root.AddComponent<game::Enemy>();
  enemy.model = &model;
  enemy.myAnimator = &animator;
  enemy.lineCastEnd = &lineEnd.transform();
  enemy.energyBar = &energy;
  enemy.type = kind.type;
  enemy.canAttack = kind.canAttack;
  enemy.isSmall = kind.isSmall;
  enemy.onWaterOnly = kind.onWaterOnly;
  // Tied to the flag above, so a creature that lives in water cannot be set up to drown in it.
  enemy.canDrown = !kind.onWaterOnly;
  // Health, damage and reward are the only numbers a variant multiplies. An ordinary creature
  // takes the table's values untouched.
  enemy.maxHealth = variant ? Scaled(kind.maxHealth, variant->health) : kind.maxHealth;
  enemy.damageValue = variant ? Scaled(kind.damage, variant->damage) : kind.damage;
  enemy.speed = kind.speed;
  enemy.rewardValue = variant ? Scaled(kind.reward, variant->reward) : kind.reward;
  // A first choice by temper; the boss and clan branches at the end replace it with the boss icon.
  enemy.icon = kind.canAttack ? "MapIcon_Foe" : "MapIcon_Prey";
  // An empty name means the creature has no such sound, so the clip keeps its default and the
  // sound bank is not asked.
  if (!kind.attackBeginClip.empty()) enemy.attackBeginClip = SoundBankClip(kind.attackBeginClip);
  if (!kind.attackClip.empty()) enemy.attackClip = SoundBankClip(kind.attackClip);
  if (!kind.deathClip.empty()) enemy.deathClip = SoundBankClip(kind.deathClip);
  enemy.canFly = kind.flight.canFly;
  enemy.attackInAir = kind.flight.attackInAir;
  // The heights grow with the body: the eagle's 3.5 becomes 4.55 for the ambusher at scale 1.3 and
  // 7 for the boss at 2.
  enemy.normalModelYPos = kind.flight.groundY * scale;
  enemy.flyingModelYPos = kind.flight.flyingY * scale;
  enemy.deathModelYPos = kind.flight.deathY * scale;

  root.AddComponent<game::HitFlinch>();  // a bite that lands shows on the body

  auto& handle = root.AddComponent<game::EnemyEatTransform>();
  // Derived from the scaled box, half a height down and half a length forward, so it fits each
  // variant without its own numbers. For an ordinary wolf it is {0, -0.5, 0.8}.
  handle.eatPosition = {0.f, -size.y / 2.f, size.z / 2.f};
  handle.eatRotation = {0.f, 270.f, 0.f};

  // A patrol of 0 adds no idle movement at all, as with the bear and the fish.
  if (kind.patrol > 0.f) root.AddComponent<game::PhysicalIdleMovement>().moveDistance = kind.patrol;
  AddSpecial(root, kind, size);

  // The two branches exclude each other. An ambusher has neither a boss type nor a clan number, so
  // it falls through both and keeps the icon of its kind.
  if (variant && variant->bossType != Constants::kBossNone) {
    enemy.icon = "MapIcon_Boss";
    auto& boss = root.AddComponent<game::EnemyBoss>();
    boss.bossType = variant->bossType;
    boss.bossCategory = variant->category;
  } else if (variant && variant->clanNumber > 0) {
    enemy.icon = "MapIcon_Boss";
    root.AddComponent<game::EnemyClanBoss>().enemyClanNumber = variant->clanNumber;
  }
  return root;
}

// [SECTION] Bosses, clan leaders and ambushers

struct BossKind {
  // One row yields two templates, the normal boss and the super boss.
  Constants::EnemyBossType bossType;
  Constants::EnemyType creature;
};

// Which creature each boss kind is, grown.
constexpr BossKind kBossKinds[] = {
    {Constants::kBossSpider, Constants::kEnemySpider},
    {Constants::kBossPlantMonster, Constants::kEnemyElemental},
    {Constants::kBossBee, Constants::kEnemyBee},
    {Constants::kBossDragonFly, Constants::kEnemyFireDragon},
    {Constants::kBossRhinoBeetle, Constants::kEnemyRhinoBeetle},
    {Constants::kBossScorpion, Constants::kEnemyScorpion},
    {Constants::kBossAnt, Constants::kEnemyPhrynus},
    {Constants::kEnemyButterFly, Constants::kEnemyFlyingMonster},
    {Constants::kBossEagle, Constants::kEnemyEagle},
};

// The leader is grown into a variant, while the member stays an ordinary creature and is only
// looked up by ClanMemberType.
struct ClanKind {
  int32_t number;
  Constants::EnemyType leader;
  Constants::EnemyType member;
};

// The numbers are stored and not taken from the position, so the rows may be reordered, but each
// number may occur only once.
constexpr ClanKind kClanKinds[] = {
    {1, Constants::kEnemyPurpleWolf, Constants::kEnemyWolf},
    {2, Constants::kEnemyFireTiger, Constants::kEnemyFireCat},
    {3, Constants::kEnemyIceCat, Constants::kEnemyCat},
    {4, Constants::kEnemyBlackTiger, Constants::kEnemyCougar},
};

// Built so strong that, weakened to 0.3 and then halved, they still draw blood.
struct AmbushKind {
  // Unlike the boss and clan tables, each row carries its own multipliers; the reward stays that
  // of the kind.
  Constants::EnemyType creature;
  float scale, health, damage;
};

// The wolf's 25 * 5 = 125 damage falls to 37.5 at 0.3 and to 18.75 when halved. The eagle is the
// weakest: 15 * 7 = 105 ends at 15.75. Lowering a kind's damage or a multiplier here should be
// checked against the same sum.
constexpr AmbushKind kAmbushKinds[] = {
    {Constants::kEnemyWolf, 1.2f, 4.f, 5.f},
    {Constants::kEnemyCougar, 1.1f, 3.5f, 4.5f},
    {Constants::kEnemyBlackTiger, 1.f, 2.5f, 3.5f},
    {Constants::kEnemyEagle, 1.3f, 6.f, 7.f},  // the flying one
};

// Built on first use and constant from then on. RegisterCreatureTemplates keeps pointers to the
// entries, which holds only because the vector is never resized after it is returned.
const std::vector<Variant>& Variants() {
  static const std::vector<Variant> variants = [] {
    std::vector<Variant> all;
    for (const BossKind& b : kBossKinds) {
      const Kind* kind = FindKind(b.creature);
      const std::string kindName(Constants::BossTypeName(b.bossType));
      // The numbers are scale, health, damage and reward. The spider boss thus has 70 * 4 = 280
      // health, 42 damage and a reward of 450.
      all.push_back({BossTemplatePath(b.bossType, Constants::kBossNormal), "Boss_" + kindName, kind,
                     2.f, 4.f, 1.6f, 5.f, b.bossType, Constants::kBossNormal, 0});
      // The super boss of the same spider has 560 health, 62 damage and a reward of 900.
      all.push_back({BossTemplatePath(b.bossType, Constants::kBossSuper), "SuperBoss_" + kindName,
                     kind, 2.8f, 8.f, 2.4f, 10.f, b.bossType, Constants::kBossSuper, 0});
    }
    for (const ClanKind& c : kClanKinds) {
      // Stronger than its kind but milder than a boss: the purple wolf leading clan 1 has 270
      // health, 42 damage and a reward of 480.
      all.push_back({ClanLeaderTemplatePath(c.number), "ClanLeader_" + std::to_string(c.number),
                     FindKind(c.leader), 1.5f, 3.f, 1.5f, 4.f, Constants::kBossNone,
                     Constants::kBossNormal, c.number});
    }
    for (const AmbushKind& a : kAmbushKinds) {
      const Kind* kind = FindKind(a.creature);
      // The path is put together again in AmbushTemplatePaths, so a change to the prefix must be
      // made in both places.
      all.push_back({std::string("Ambush/Ambush_") + kind->name,
                     std::string("Ambush_") + kind->name, kind, a.scale, a.health, a.damage, 1.f,
                     Constants::kBossNone, Constants::kBossNormal, 0});
    }
    return all;
  }();
  return variants;
}

// [SECTION] Effects

engine::ParticleSystem& Flames(engine::GameObject& on, engine::Color color, float rate, float speed,
                               float size, float lifetime) {
  // The emission rate times the lifetime gives the number alive at once, about 22 for the hurled
  // fire at 50 and 0.45 s, well below the cap of 300. A much higher rate or lifetime would run
  // into that cap.
  auto& flames = on.AddComponent<engine::ParticleSystem>();
  flames.startColor = color;
  flames.emission.rateOverTime = rate;
  flames.startSpeed = speed;
  flames.startSize = size;
  flames.startLifetime = lifetime;
  flames.shapeAngle = 180.f;
  flames.maxParticles = 300;
  return flames;
}

// A burst of fire and smoke that sounds once and is gone after two seconds; its timer's
// callback at 1.5 s takes the exploded carcass away.
engine::GameObject& BuildExplosion(engine::Scene& scene) {
  engine::GameObject& blast = scene.CreateObject("Explosion");
  // About 120 flames in half a second from where the blast stands (particles fly in world
  // space, so none may be made before the blast is in place).
  auto& fire = Flames(blast, {1.f, 0.55f, 0.1f}, 240.f, 9.f, 0.7f, 0.8f);
  // Without this the half-second burst would start over until the blast is destroyed.
  fire.loop = false;
  fire.duration = 0.5f;
  fire.gravityModifier = 0.3f;
  // The smoke needs an object of its own, as it runs a second particle system beside the flames.
  // As a child it is removed together with the blast.
  engine::GameObject& smoke = engine::GameObject::Create("Smoke", &blast.transform());
  auto& puff = Flames(smoke, {0.3f, 0.28f, 0.26f}, 60.f, 2.5f, 1.2f, 1.4f);
  puff.loop = false;
  // The last puff is made at 0.6 s and lives 1.4 s, so the smoke ends just as the blast is
  // destroyed at 2 s. Lengthening either value means raising destroyDelay too.
  puff.duration = 0.6f;
  // Negative gravity lets the smoke rise, while the flames above are pulled down.
  puff.gravityModifier = -0.1f;
  auto& sound = blast.AddComponent<engine::AudioSource>();
  sound.clip = SoundBankClip("Explosion");
  sound.playOnAwake = true;
  sound.spatialBlend = 1.f;
  auto& timer = blast.AddComponent<game::DestroyObject>();
  timer.destroyDelay = 2.f;
  // Must stay below destroyDelay, or the blast would be gone before its callback is due.
  timer.destroyCallbackDelay = 1.5f;
  return blast;
}

// A ball of fire a ranged creature hurls: it burns the cat it reaches.
engine::GameObject& BuildHurledFire(engine::Scene& scene) {
  engine::GameObject& ball = scene.CreateObject("HurledFire");
  ball.tag = std::string(game::tags::kSpecialEffect);  // on the default layer: it meets the cat
  auto& body = ball.AddComponent<engine::Rigidbody>();
  // Kinematic and without gravity, so the ball neither falls nor is knocked off its path by what
  // it touches.
  body.SetIsKinematic(true);
  body.SetUseGravity(false);
  // Slightly larger than the visible core, whose radius is 0.3, and a solid collider rather than a
  // trigger.
  ball.AddComponent<engine::SphereCollider>().SetRadius(0.35f);
  auto& core = ball.AddComponent<engine::MeshRenderer>();
  core.SetMesh(std::string(mesh_ids::kSphere), engine::Bounds({}, {0.6f, 0.6f, 0.6f}));
  auto glow = std::make_shared<engine::Material>();
  glow->name = "HurledFireCore";
  glow->color = {1.f, 0.4f, 0.05f};
  core.SetSharedMaterial(glow);
  Flames(ball, {1.f, 0.7f, 0.15f}, 50.f, 0.8f, 0.3f, 0.45f);
  ball.AddComponent<game::HurledEffect>();
  return ball;
}

}  // namespace

// Each state has a trigger of the same name that leads into it, so game code plays a state by
// firing its name. A new state must be added both to the list of states and to the loop below, or
// nothing will lead into it.
engine::AnimatorController CreatureAnimatorController() {
  engine::AnimatorController c;
  c.name = "Creature";
  c.states = {{anim::kIdle, 2.f, true},
              {anim::kRun, 0.7f, true},
              {anim::kSwim, 1.f, true},
              {anim::kAttack, 1.f, true},
              {anim::kDead, 1.2f}};
  for (const char* t : {anim::kIdle, anim::kRun, anim::kSwim, anim::kAttack, anim::kDead}) {
    c.parameters.push_back(engine::AnimatorParameter::Trigger(t));
    c.transitions.push_back({"", t, {{t, engine::AnimatorConditionMode::kIf, 0.f}}});
  }
  c.defaultState = anim::kIdle;
  return c;
}

// Lists the ordinary kinds only, in table order. Bosses, clan leaders and ambushers have path
// functions of their own.
std::vector<std::string_view> CreatureTemplatePaths() {
  std::vector<std::string_view> paths;
  for (const Kind& kind : kKinds) paths.push_back(kind.path);
  return paths;
}

// Registers recipes and builds nothing yet: the lambdas run when a template is asked for.
// BuildAmbushes and SetUpSpawner both call this, so it can run more than once, with the same paths
// each time.
void RegisterCreatureTemplates() {
  RegisterLayers();
  for (const Kind& kind : kKinds) {
    // The loop variable is a reference, so this is the address of the table's own row and stays
    // valid after the loop ends.
    const Kind* k = &kind;
    engine::Templates::Register(
        std::string(kind.path),
        [k](engine::Scene& scene) -> engine::GameObject& { return Build(scene, *k, nullptr); });
  }
  for (const Variant& variant : Variants()) {
    const Variant* v = &variant;
    engine::Templates::Register(v->path, [v](engine::Scene& scene) -> engine::GameObject& {
      return Build(scene, *v->kind, v);
    });
  }
  engine::Templates::Register(std::string(kExplosionTemplate), BuildExplosion);
  engine::Templates::Register(std::string(kHurledFireTemplate), BuildHurledFire);
}

// Used both to register the bosses and to ask for them, which keeps the two in step. Any category
// other than kBossSuper gives the normal boss's path.
std::string BossTemplatePath(Constants::EnemyBossType type, Constants::BossCategory category) {
  return std::string(category == Constants::kBossSuper ? "Bosses/SuperBoss_" : "Bosses/Boss_")
      .append(Constants::BossTypeName(type));
}

// Builds the path without checking the number; only 1 to 4 lead to a registered template.
std::string ClanLeaderTemplatePath(int32_t clanNumber) {
  return "Clans/ClanLeader_" + std::to_string(clanNumber);
}

// A type without a row gives an empty view, so callers should test for that before using the path.
std::string_view CreatureTemplatePath(Constants::EnemyType type) {
  const Kind* kind = FindKind(type);
  return kind ? kind->path : std::string_view();
}

// Follows the order of kAmbushKinds, and includes the eagle, so that one of the choices flies.
std::vector<std::string> AmbushTemplatePaths() {
  std::vector<std::string> paths;
  for (const AmbushKind& a : kAmbushKinds) {
    paths.push_back(std::string("Ambush/Ambush_") + FindKind(a.creature)->name);
  }
  return paths;
}

// A number that no clan has gives kEnemyNone instead of falling back to some creature.
Constants::EnemyType ClanMemberType(int32_t clanNumber) {
  for (const ClanKind& c : kClanKinds) {
    if (c.number == clanNumber) return c.member;
  }
  return Constants::kEnemyNone;
}

// Looks in the tables directly instead of going through the registered templates. Ordinary kinds
// are tried first, then the variants, so any path this code registers for a creature works here,
// but those of the two effects do not.
engine::GameObject* BuildCreature(engine::Scene& scene, std::string_view path,
                                  engine::Vector3 position, bool handPlaced) {
  const Kind* kind = FindKind(path);
  const Variant* variant = nullptr;
  if (!kind) {
    for (const Variant& v : Variants()) {
      if (v.path == path) variant = &v;
    }
    // A variant brings its own kind, so from here on a null kind means that neither table knows
    // the path.
    if (variant) kind = variant->kind;
  }
  if (!kind) {
    engine::Log::Error("CreatureTemplates", "no creature template \"" + std::string(path) + "\"");
    return nullptr;
  }
  engine::GameObject& creature = Build(scene, *kind, variant);
  creature.transform().SetPosition(position);
  // Build puts an Enemy on each creature it makes, so the result needs no check.
  auto* enemy = creature.GetComponent<game::Enemy>();
  // The two flags are set together: a hand-placed creature has both, one built without the mark
  // has neither.
  enemy->isColliderTriggerEnemy = handPlaced;
  enemy->canColliderTriggerEnemyBeAttacked = handPlaced;
  return &creature;
}

// The templates are registered even if the scene has no generator; in that case only the spawn
// settings are skipped.
void SetUpSpawner(engine::Scene& scene) {
  RegisterCreatureTemplates();
  if (auto* generator = scene.FindObjectOfType<game::EnemyGenerator>(true)) {
    // A mask has one bit per layer: layers 8 and 4 would give 256 | 16 = 272. Both are needed,
    // since creatures are placed on land and on water.
    generator->enemyPlacementLayer = (1 << game::layers::kTerrain) | (1 << game::layers::kWater);
    FillSpawnLists(*generator);
  }
}

}  // namespace world
