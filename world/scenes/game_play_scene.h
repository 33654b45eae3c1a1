#pragma once

#include <string_view>

namespace engine {
class SceneManager;
}

namespace world {

inline constexpr std::string_view kGamePlayScene = "GamePlayScene";

/// Height of the lake's surface (world units).
inline constexpr float kWaterLevel = -6.f;

/// The world's terrain height at a point, the same every run (world units).
float TerrainHeight(float x, float z);

/// Registers the game scene: terrain and water, spawn points, light and main camera, the
/// session controller, the spawner, the sound manager and the HUD canvas. HUD objects are named
/// after the fields that hold them ("drinkButton", "healthSlider", "msgText"...).
void RegisterGamePlayScene(engine::SceneManager& scenes);

}  // namespace world
