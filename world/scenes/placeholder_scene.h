#pragma once

namespace engine {
class SceneManager;
}

namespace world {

/// A small stand-in scene the program runs until the game scene exists: a day clock that
/// counts frames, physics steps and named calls, so a headless run shows the runtime working.
inline constexpr const char* kPlaceholderScene = "Placeholder";
void RegisterPlaceholderScene(engine::SceneManager& scenes);

}  // namespace world
