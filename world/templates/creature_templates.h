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

/// Every creature template path, in registration order.
std::vector<std::string_view> CreatureTemplatePaths();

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
