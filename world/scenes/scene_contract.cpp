#include "world/scenes/scene_contract.h"

#include "engine/physics/layer_mask.h"
#include "engine/physics/physics.h"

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
      {layers::kMagic, "Magic"},
  };
  for (const Named& named : kLayers) {
    if (engine::LayerMask::LayerToName(named.layer) != named.name) {
      engine::LayerMask::SetLayerName(named.layer, named.name);
    }
  }
  // A ball leaves the paw inside the cat's own body.
  for (int layer : {layers::kPlayer, layers::kFamily, layers::kMagic}) {
    engine::Physics::IgnoreLayerCollision(layers::kMagic, layer);
  }
}

}  // namespace world
