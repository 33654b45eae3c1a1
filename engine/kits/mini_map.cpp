/*
 * Holds a map's markers in registration order; they arrive from two sides, as markers register
 * themselves on starting and the map's own start takes in listed ones that have no map yet.
 */
#include "engine/kits/mini_map.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/kits/map_item.h"

namespace engine {

std::vector<MapItem*> MiniMap::items() const {
  std::vector<MapItem*> out;
  for (const Ref<MapItem>& ref : items_) {
    MapItem* item = ref.Get();
    if (item && !item->IsDestroying()) out.push_back(item);
  }
  return out;
}

void MiniMap::Register(MapItem& item) {
  // Dead references are dropped first; an item already held then returns before JoinedMap, so it
  // joins once per registration.
  std::erase_if(items_, [](const Ref<MapItem>& ref) { return !ref; });
  if (std::find(items_.begin(), items_.end(), &item) != items_.end()) return;
  items_.emplace_back(&item);
  item.JoinedMap(*this);
}

void MiniMap::Unregister(MapItem& item) {
  std::erase_if(items_, [&](const Ref<MapItem>& ref) { return !ref || ref == &item; });
}

void MiniMap::Awake() { gameObject().scene().Enlist(*this); }

void MiniMap::OnDestroy() { gameObject().scene().Delist(*this); }

void MiniMap::Start() {
  for (MapItem* item : gameObject().scene().Listed<MapItem>()) {
    if (!item->miniMap()) Register(*item);
  }
}

}  // namespace engine
