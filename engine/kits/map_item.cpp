#include "engine/kits/map_item.h"

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/kits/mini_map.h"

namespace engine {

Transform& MapItem::targetTransform() const {
  if (Transform* t = target.Get()) return *t;
  return transform();
}

Vector3 MapItem::worldPosition() const { return targetTransform().position() + offset; }

// Listed in the scene from Awake to OnDestroy: a minimap that starts later takes in every
// marker there is, and a marker finds the minimap, without a search of the scene.
void MapItem::Awake() { gameObject().scene().Enlist(*this); }

void MapItem::Start() {
  if (miniMap_) return;
  if (MiniMap* map = gameObject().scene().FirstListed<MiniMap>()) map->Register(*this);
}

void MapItem::JoinedMap(MiniMap& map) {
  miniMap_ = &map;
  if (icon_ || graphicTemplate.empty()) return;
  GameObject* built = Instantiate(graphicTemplate, map.transform().position(),
                                  map.transform().rotation(), &map.transform());
  if (!built) return;  // Instantiate logged the missing template
  icon_ = built;
  built->SetActive(isActiveAndEnabled());
}

void MapItem::OnEnable() {
  if (GameObject* icon = icon_.Get()) icon->SetActive(true);
}

void MapItem::OnDisable() {
  if (GameObject* icon = icon_.Get()) icon->SetActive(false);
}

void MapItem::OnDestroy() {
  gameObject().scene().Delist(*this);
  if (MiniMap* map = miniMap_.Get()) map->Unregister(*this);
  // At once: a deferred request would be dropped if this runs while a scene unloads and the
  // minimap is kept across loads.
  GameObject* icon = icon_.Get();
  if (icon && !icon->IsDestroying()) DestroyImmediate(*icon);
}

void MapItem::DestroyItem(bool immediate) {
  if (immediate) {
    DestroyImmediate(*this);
  } else {
    Destroy(*this);
  }
}

}  // namespace engine
