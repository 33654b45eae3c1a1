#pragma once

#include <functional>

namespace engine {
class Scene;
class Transform;
}  // namespace engine

namespace game {
class CharacterEditor;
}

namespace world {

/// The appearance screen under `canvasRoot` (hidden until opened) and its preview stand: a cat
/// on a turntable far below the ground with a camera of its own that draws into the screen's
/// right half while the editor is open. The done button closes the screen, applies the stored
/// choices and then calls `onDone` (the caller's way back, such as the session's HUD).
game::CharacterEditor& BuildCharacterEditorScreen(engine::Scene& scene,
                                                  engine::Transform& canvasRoot,
                                                  std::function<void()> onDone = {});

}  // namespace world
