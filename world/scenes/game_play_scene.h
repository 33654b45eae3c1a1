#pragma once

#include <string>

namespace engine {
class SceneManager;
}

namespace world {

/// Height of the surface of every lake and river (world units).
inline constexpr float kWaterLevel = -6.f;

/// Ground height at a point of the world the game scene was last built on (the game's own
/// world until then), world units: the same surface as the terrain's collider.
float TerrainHeight(float x, float z);

/// Registers the game scene, built from the game's compiled-in layout: the world (terrain,
/// water, walls, spawn points, caves, creature areas and creatures, props, mushrooms, quest
/// places, home), light and main camera, the session controller, the spawner, the sound manager
/// and the HUD canvas. HUD objects are named after the fields that hold them ("drinkButton",
/// "healthSlider", "msgText"...). A layout that cannot be read builds an empty scene and logs
/// why.
void RegisterGamePlayScene(engine::SceneManager& scenes);
/// The same scene from another layout's text; `fileName` names it in errors.
void RegisterGamePlayScene(engine::SceneManager& scenes, std::string layoutText,
                           std::string fileName);

}  // namespace world
