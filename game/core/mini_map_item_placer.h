#pragma once

#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/core/templates.h"

namespace engine {
class GameObject;
class MapItem;
}  // namespace engine

namespace game {

/// Adds the game's usual map marker to `object`: an icon `size` minimap units wide, not
/// pressable, hidden while its object is off the map, with no effect. It tracks its own object.
engine::MapItem& AddMapMarker(engine::GameObject& object, const engine::Template& graphic,
                              const std::string& icon, float size);

/// Adds a map marker to its object at run time and takes it away again: quest items, nymphs,
/// surprise objects and the copies of other online players show on the maps only while they
/// are there to find.
class MiniMapItemPlacer : public engine::Behaviour {
 public:
  static constexpr float kOffScreenBorder = 0.01f;
  static constexpr float kOffScreenSize = 10.f;

  /// The minimap's icon graphic.
  engine::Template miniMapGraphicTemplate;
  /// Sprite name of the icon.
  std::string miniMapIcon;
  /// Icon edge, in minimap units.
  float mapItemSize = 10.f;
  /// The marker added, if any.
  engine::Ref<engine::MapItem> mapItem;

  /// Adds the marker, only when both the graphic template and the icon are set; a second call
  /// while the marker is there adds no second one.
  void CreateMiniMapItem();
  /// Removes the marker at once; without one it does nothing.
  void DestroyMiniMapItem();
};

}  // namespace game
