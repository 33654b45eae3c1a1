#pragma once

#include "engine/anim/animator_controller.h"
#include "engine/math/vector3.h"

namespace engine {
class GameObject;
class Scene;
}  // namespace engine

namespace world {

/// The family's animation states: the cat's own moves plus sitting, lying tired, howling and
/// playing for the joint episodes, each by a trigger of its name.
engine::AnimatorController FamilyAnimatorController();

/// Registers "Family/FamilyMember" and "Family/Cub"; safe to call again.
void RegisterFamilyTemplates();

/// A future family member `number` (1..4; 1 the mate, 4 a young one) standing at `position`,
/// with its meeting volume, wearing its own coat.
engine::GameObject& BuildFamilyMember(engine::Scene& scene, int number, engine::Vector3 position);

/// One of the cat's parents, sitting at `position`, with the volume that starts its play.
engine::GameObject& BuildParent(engine::Scene& scene, int index, engine::Vector3 position);

}  // namespace world
