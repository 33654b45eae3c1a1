#pragma once

#include <string_view>

namespace engine {
class GameObject;
}  // namespace engine

namespace world {

struct GameWorld;

/// The icon of one marker on the full-screen map.
inline constexpr std::string_view kMapIconTemplate = "UI/MapIcon";
/// The corner map's graphic for a marker added at run time (MiniMapItemPlacer).
inline constexpr std::string_view kMapItemGraphicTemplate = "UI/MapItemGraphic";

/// The full-screen map page of the menu (`fullMap`): the picture of the whole world as a
/// top-down camera sees it, with an icon per marker and the cat's arrow laid over it each time
/// the page opens.
void BuildFullScreenMap(engine::GameObject& fullMap, const GameWorld& world);
/// Registers the two map templates above.
void RegisterMapTemplates();

}  // namespace world
