#pragma once

#include <string_view>

namespace engine {
class SceneManager;
}

namespace world {

inline constexpr std::string_view kSplashScene = "Splash";

/// Registers the first scene: a camera and the start-up component, which hands over to the game
/// scene.
void RegisterSplashScene(engine::SceneManager& scenes);

}  // namespace world
