#pragma once

namespace engine {
class GameObject;
class SceneManager;
}  // namespace engine

namespace game {
class GameController;
}  // namespace game

namespace world {

/// The home screen, "MenuScene": the cat turning on its stand, with Play, Online, Edit and
/// Upgrades, each leading into the game scene.
void RegisterMenuScene(engine::SceneManager& scenes);

/// The game scene's ways to the home screen (home and upgrades on the game-over screen,
/// `gameOverItems`), and the carrying out of what the home screen asked for when it loaded the
/// game scene. Also keeps the game-over and HUD buttons honest: the reset-bosses button resets
/// and the fly button shows only for a cat that can fly.
void BuildHomeLinks(engine::GameObject& gameOverItems, game::GameController& session);

}  // namespace world
