#include "world/scenes/scene_contract.h"

#include "engine/physics/layer_mask.h"

namespace world {

void RegisterLayers() {
  struct Named {
    int layer;
    std::string_view name;
  };
  static constexpr Named kLayers[] = {
      {layers::kTerrain, "Terrain"},
      {layers::kPlayer, "Player"},
      {layers::kEnemy, "Enemy"},
      {layers::kFamily, "Family"},
      {layers::kOnlineEnemy, "OnlineEnemy"},
      {layers::kProps, "Props"},
      {layers::kEnemyDead, "EnemyDead"},
  };
  for (const Named& named : kLayers) {
    if (engine::LayerMask::LayerToName(named.layer) != named.name) {
      engine::LayerMask::SetLayerName(named.layer, named.name);
    }
  }
}

}  // namespace world
