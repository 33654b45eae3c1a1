#include "world/templates/creature_templates.h"

#include <string>

#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/templates.h"
#include "engine/core/transform.h"
#include "engine/kits/bar_widget.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/layer_mask.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "game/creatures/enemy.h"
#include "game/creatures/enemy_eat_transform.h"
#include "game/creatures/enemy_generator.h"
#include "game/creatures/hit_flinch.h"
#include "game/creatures/physical_idle_movement.h"
#include "world/audio/sound_bank.h"
#include "world/scenes/scene_contract.h"
#include "world/templates/spawn_lists.h"

namespace world {
namespace {

namespace anim = game::anim;

using game::Constants;

/// Where a flyer's model rides above its body: on the ground, in flight, and as a carcass.
struct Flight {
  bool canFly;
  bool attackInAir;
  float groundY;
  float flyingY;
  float deathY;
};

constexpr Flight kWalks{false, false, 0.f, 1.f, 0.f};

/// What tells one kind of creature from another.
struct Kind {
  std::string_view path;
  const char* name;
  Constants::EnemyType type;
  bool canAttack;
  bool isSmall;
  bool onWaterOnly;
  int maxHealth;
  int damage;
  int speed;
  int reward;
  float mass;
  engine::Vector3 size;  // body box
  float patrol;          // idle walk distance; 0 for none
  // Sound bank clips; empty for none (prey never attacks).
  std::string_view attackBeginClip;
  std::string_view attackClip;
  std::string_view deathClip;
  Flight flight;
};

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
};

const Kind* FindKind(std::string_view path) {
  for (const Kind& kind : kKinds) {
    if (kind.path == path) return &kind;
  }
  return nullptr;
}

engine::GameObject& Build(engine::Scene& scene, const Kind& kind) {
  engine::GameObject& root = scene.CreateObject(std::string("Enemy_") + kind.name);
  root.layer = game::layers::kEnemy;
  auto& body = root.AddComponent<engine::Rigidbody>();
  body.SetMass(kind.mass);
  body.SetConstraints(engine::RigidbodyConstraints::kFreezeRotation);
  auto& box = root.AddComponent<engine::BoxCollider>();
  box.SetCenter({0.f, kind.size.y / 2.f, 0.f});
  box.SetSize(kind.size);

  engine::GameObject& model = scene.CreateObject("Model", &root.transform());
  model.layer = game::layers::kEnemy;
  auto& animator = model.AddComponent<engine::Animator>();
  animator.SetController(CreatureAnimatorController());
  model.AddComponent<engine::MeshRenderer>().SetMesh(
      kind.name, engine::Bounds({0.f, kind.size.y / 2.f, 0.f}, kind.size));

  engine::GameObject& bar = scene.CreateObject("EnergyBar", &root.transform());
  bar.transform().SetLocalPosition({0.f, kind.size.y + 0.6f, 0.f});
  auto& energy = bar.AddComponent<engine::BarWidget>();

  engine::GameObject& lineEnd = scene.CreateObject("LineCastEnd", &root.transform());
  lineEnd.transform().SetLocalPosition({0.f, kind.size.y / 2.f, kind.size.z * 1.5f});

  auto& enemy = root.AddComponent<game::Enemy>();
  enemy.model = &model;
  enemy.myAnimator = &animator;
  enemy.lineCastEnd = &lineEnd.transform();
  enemy.energyBar = &energy;
  enemy.type = kind.type;
  enemy.canAttack = kind.canAttack;
  enemy.isSmall = kind.isSmall;
  enemy.onWaterOnly = kind.onWaterOnly;
  enemy.canDrown = !kind.onWaterOnly;
  enemy.maxHealth = kind.maxHealth;
  enemy.damageValue = kind.damage;
  enemy.speed = kind.speed;
  enemy.rewardValue = kind.reward;
  enemy.icon = kind.canAttack ? "MapIcon_Foe" : "MapIcon_Prey";
  if (!kind.attackBeginClip.empty()) enemy.attackBeginClip = SoundBankClip(kind.attackBeginClip);
  if (!kind.attackClip.empty()) enemy.attackClip = SoundBankClip(kind.attackClip);
  if (!kind.deathClip.empty()) enemy.deathClip = SoundBankClip(kind.deathClip);
  enemy.canFly = kind.flight.canFly;
  enemy.attackInAir = kind.flight.attackInAir;
  enemy.normalModelYPos = kind.flight.groundY;
  enemy.flyingModelYPos = kind.flight.flyingY;
  enemy.deathModelYPos = kind.flight.deathY;

  root.AddComponent<game::HitFlinch>();  // a bite that lands shows on the body

  auto& handle = root.AddComponent<game::EnemyEatTransform>();
  handle.eatPosition = {0.f, -kind.size.y / 2.f, kind.size.z / 2.f};
  handle.eatRotation = {0.f, 270.f, 0.f};

  if (kind.patrol > 0.f) root.AddComponent<game::PhysicalIdleMovement>().moveDistance = kind.patrol;
  return root;
}

}  // namespace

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

std::vector<std::string_view> CreatureTemplatePaths() {
  std::vector<std::string_view> paths;
  for (const Kind& kind : kKinds) paths.push_back(kind.path);
  return paths;
}

void RegisterCreatureTemplates() {
  RegisterLayers();
  for (const Kind& kind : kKinds) {
    const Kind* k = &kind;
    engine::Templates::Register(
        std::string(kind.path),
        [k](engine::Scene& scene) -> engine::GameObject& { return Build(scene, *k); });
  }
}

engine::GameObject* BuildCreature(engine::Scene& scene, std::string_view path,
                                  engine::Vector3 position, bool handPlaced) {
  const Kind* kind = FindKind(path);
  if (!kind) {
    engine::Log::Error("CreatureTemplates", "no creature template \"" + std::string(path) + "\"");
    return nullptr;
  }
  engine::GameObject& creature = Build(scene, *kind);
  creature.transform().SetPosition(position);
  auto* enemy = creature.GetComponent<game::Enemy>();
  enemy->isColliderTriggerEnemy = handPlaced;
  enemy->canColliderTriggerEnemyBeAttacked = handPlaced;
  return &creature;
}

void SetUpSpawner(engine::Scene& scene) {
  RegisterCreatureTemplates();
  if (auto* generator = scene.FindObjectOfType<game::EnemyGenerator>(true)) {
    generator->enemyPlacementLayer = (1 << game::layers::kTerrain) | (1 << game::layers::kWater);
    FillSpawnLists(*generator);
  }
}

}  // namespace world
