#pragma once

#include "engine/math/vector3.h"

namespace engine {
class GameObject;
class Scene;
class Transform;
}  // namespace engine
namespace game {
class GameController;
}

namespace world {

struct GameWorld;

/// Object template paths of the quest objects made at run time.
inline constexpr const char* kPointsNymphTemplate = "Quests/PointsNymph";
/// A question-mark pick-up with no content yet (the online start drops two near the cat).
inline constexpr const char* kSurpriseTemplate = "Quests/SurpriseObject";

/// Builds the layout's quests into the game scene once the rest of it stands: the collectibles
/// with their guards and placers, tasks, nymphs, wizards, wise creatures, a bonfire beside each
/// spawn point, the caves' fog, the surprise spots, the prop stacks, the breakable pots and the
/// rescue areas' cages, each with its model and minimap marker. Gives the session its cut-scene
/// camera and surprise controller when it has none. A nymph that gives a potion (the layout or a
/// surprise sets its gift), under `parent`.
engine::GameObject& BuildNymph(engine::Scene& scene, engine::Transform* parent);

/// A surprise pick-up under `parent`, active, without content.
engine::GameObject& BuildSurpriseSpot(engine::Scene& scene, engine::Transform* parent);

/// A clay pot standing at `at` under `parent`, whole, with its shards hidden inside.
engine::GameObject& BuildBreakable(engine::Scene& scene, engine::Transform* parent,
                                   engine::Vector3 at);

void BuildQuestWorld(engine::Scene& scene, const GameWorld& world, game::GameController& session);

/// Hands each task that a boss guards to that boss, to be revealed at its death; after the boss
/// places are built.
void LinkBossTasks(engine::Scene& scene, const GameWorld& world);

}  // namespace world
