#pragma once

#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"

namespace engine {

class MapItem;
class Transform;

/// The map's model: the transform it centres on and the markers it shows. Drawing belongs to
/// the front end; icon objects of the items are children of this object.
class MiniMap final : public Behaviour {
 public:
  /// The session points this at the player; null leaves the map where it is.
  Ref<Transform> target;
  /// World units across the map's square, centred on the target.
  float worldSpan = 160.f;

  /// Live registered items, in registration order.
  std::vector<MapItem*> items() const;
  /// Idempotent; the item gets its icon here.
  void Register(MapItem& item);
  void Unregister(MapItem& item);

  /// Takes in the items that started before this map did.
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  std::vector<Ref<MapItem>> items_;
};

}  // namespace engine
