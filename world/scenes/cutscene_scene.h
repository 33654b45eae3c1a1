#pragma once

#include <string_view>

#include "game/core/scene_contract.h"

namespace engine {
class SceneManager;
}

namespace world {

inline constexpr std::string_view kCutsceneScene = game::scenes::kCutsceneScene;

/// Registers the story scene: the landscape at dawn with the opening's cast on it, a camera the
/// opening cutscenes sweep over it with the story's lines, a black panel for the hand-over, and a
/// tap or Escape to skip. Its cutscene manager plays the opening for story step 14; then the
/// scripted scene makes the cast act, with its music and lines, and fades out into the game.
void RegisterCutsceneScene(engine::SceneManager& scenes);

}  // namespace world
