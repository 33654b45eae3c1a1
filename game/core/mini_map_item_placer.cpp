/*
 * Puts a map marker component on an object and lets a placer manage one such marker. The mapItem
 * reference links the two calls: creating fills it and is refused while it is set, destroying
 * clears it so that a marker can be added again.
 */
#include "game/core/mini_map_item_placer.h"

#include "engine/core/game_object.h"
#include "engine/kits/map_item.h"

namespace game {

engine::MapItem& AddMapMarker(engine::GameObject& object, const engine::Template& graphic,
                              const std::string& icon, float size) {
  auto& item = object.AddComponent<engine::MapItem>();
  item.graphicTemplate = graphic;
  item.icon = icon;
  item.size = size;
  item.infoText.clear();
  item.showOffScreen = false;
  item.interactable = false;
  item.offScreenBorder = MiniMapItemPlacer::kOffScreenBorder;
  item.offScreenSize = MiniMapItemPlacer::kOffScreenSize;
  item.effect = engine::MapItemEffect::kNone;
  return item;
}

void MiniMapItemPlacer::CreateMiniMapItem() {
  if (miniMapGraphicTemplate.empty() || miniMapIcon.empty() || mapItem) return;
  mapItem = &AddMapMarker(gameObject(), miniMapGraphicTemplate, miniMapIcon, mapItemSize);
}

void MiniMapItemPlacer::DestroyMiniMapItem() {
  // The marker may already be gone, so it is looked up through the reference first.
  if (auto* item = mapItem.Get()) item->DestroyItem(true);
  mapItem.Reset();
}

}  // namespace game
