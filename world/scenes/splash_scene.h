#pragma once

namespace engine {
class SceneManager;
}

namespace world {

/// Registers the first scene: a camera and the start-up component, which hands over to the game
/// scene.
void RegisterSplashScene(engine::SceneManager& scenes);

}  // namespace world
