#pragma once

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
/// spawn point, the caves' fog, the surprise spots and the prop stacks, each with its model and
/// minimap marker. Gives the session its cut-scene camera and surprise controller when it has
/// none.
/// A nymph that gives a potion (the layout or a surprise sets its gift), under `parent`.
engine::GameObject& BuildNymph(engine::Scene& scene, engine::Transform* parent);

/// A surprise pick-up under `parent`, active, without content.
engine::GameObject& BuildSurpriseSpot(engine::Scene& scene, engine::Transform* parent);

void BuildQuestWorld(engine::Scene& scene, const GameWorld& world, game::GameController& session);

}  // namespace world
