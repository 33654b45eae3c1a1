#pragma once

#include <string_view>
#include <vector>

#include "engine/anim/animator_controller.h"
#include "engine/math/vector3.h"
#include "world/scenes/scene_contract.h"

namespace engine {
class GameObject;
class Scene;
}  // namespace engine

namespace world {

/// Physics layer of a carcass (creatures die from layers::kEnemy into it).
inline constexpr int kEnemyDeadLayer = layers::kEnemyDead;

// Creature templates, by resource path.
inline constexpr std::string_view kRabbitTemplate = "NormalEnemies/Enemy_Rabbit";
inline constexpr std::string_view kFawnTemplate = "NormalEnemies/Enemy_Fawn";
inline constexpr std::string_view kWolfTemplate = "NormalEnemies/Enemy_Wolf";
inline constexpr std::string_view kBearTemplate = "NormalEnemies/Enemy_Bear";
inline constexpr std::string_view kFishTemplate = "NormalEnemies/Enemy_Fish";
inline constexpr std::string_view kStagTemplate = "NormalEnemies/Enemy_Stag";
inline constexpr std::string_view kCougarTemplate = "NormalEnemies/Enemy_Cougar";
inline constexpr std::string_view kGoatTemplate = "NormalEnemies/Enemy_Goat";
inline constexpr std::string_view kBuffaloTemplate = "NormalEnemies/Enemy_Buffalo";
inline constexpr std::string_view kEagleTemplate = "NormalEnemies/Enemy_Eagle";

/// Every creature template path, in registration order.
std::vector<std::string_view> CreatureTemplatePaths();

// Trigger volumes the cat's crossings tell the spawner about.
inline constexpr std::string_view kCaveEnterTag = "CaveEnter";
inline constexpr std::string_view kCaveExitTag = "CaveExit";
inline constexpr std::string_view kEnemyAreaTag = "EnemyArea";

/// The creatures' animation states: idle, run, swim, attack and dead, each by a trigger.
engine::AnimatorController CreatureAnimatorController();

/// Registers every "NormalEnemies/..." template and the carcass layer; safe to call again.
void RegisterCreatureTemplates();

/// Builds the creature of `path` in `scene` at `position`, as the template would; null for an
/// unknown path. `handPlaced` makes it one that initialises itself and can be provoked.
engine::GameObject* BuildCreature(engine::Scene& scene, std::string_view path,
                                  engine::Vector3 position, bool handPlaced);

/// Registers the templates, points the scene's spawner's placement at the ground and fills its
/// lists.
void SetUpSpawner(engine::Scene& scene);

}  // namespace world
