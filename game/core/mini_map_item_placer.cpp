#include "game/core/mini_map_item_placer.h"

#include "engine/core/game_object.h"
#include "engine/kits/map_item.h"

namespace game {

void MiniMapItemPlacer::CreateMiniMapItem() {
  if (miniMapGraphicTemplate.empty() || miniMapIcon.empty() || mapItem) return;
  auto& item = gameObject().AddComponent<engine::MapItem>();
  item.graphicTemplate = miniMapGraphicTemplate;
  item.icon = miniMapIcon;
  item.size = mapItemSize;
  item.infoText.clear();
  item.showOffScreen = false;
  item.interactable = false;
  item.offScreenBorder = kOffScreenBorder;
  item.offScreenSize = kOffScreenSize;
  item.effect = engine::MapItemEffect::kNone;
  // No target: the marker tracks its own object.
  mapItem = &item;
}

void MiniMapItemPlacer::DestroyMiniMapItem() {
  if (auto* item = mapItem.Get()) item->DestroyItem(true);
  mapItem.Reset();
}

}  // namespace game
