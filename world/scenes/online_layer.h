#pragma once

namespace engine {
class Scene;
class Transform;
}  // namespace engine

namespace world {

/// The online room's parts of the game scene: the matchmaker, its waiting popup on the HUD's
/// canvas `canvasRoot`, a layer for the other players' name labels, and the start menu's Online
/// button wired to the lobby.
void BuildOnlineLayer(engine::Scene& scene, engine::Transform& canvasRoot);

}  // namespace world
