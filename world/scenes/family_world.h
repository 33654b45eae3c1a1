#pragma once

namespace engine {
class GameObject;
class Scene;
}  // namespace engine
namespace game {
class GameController;
}

namespace world {

struct GameWorld;

/// Object names the game and its tests look for.
inline constexpr const char* kFamilyControllerName = "FamilyController";
inline constexpr const char* kGoHomeButtonName = "goHomeButton";
inline constexpr const char* kFamilyFadeName = "familyFade";

/// The family's part of the game scene: the family controller (handed to `session`), the future
/// family members and the parents of the layout standing on the ground, the newborn's template,
/// the fade the birth ends with, and the "go home" control under the HUD's `gameUI` layer.
void BuildFamily(engine::Scene& scene, const GameWorld& world, game::GameController& session,
                 engine::GameObject& gameUI);

}  // namespace world
