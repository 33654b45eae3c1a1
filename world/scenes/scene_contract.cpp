#include "world/scenes/scene_contract.h"

#include "engine/physics/layer_mask.h"
#include "engine/physics/physics.h"

namespace world {

void RegisterLayers() {
  for (const game::layers::Named& named : game::layers::kGameLayers) {
    if (engine::LayerMask::LayerToName(named.layer) != named.name) {
      engine::LayerMask::SetLayerName(named.layer, named.name);
    }
  }
  // A ball leaves the paw inside the cat's own body.
  for (int layer : {game::layers::kPlayer, game::layers::kFamily, game::layers::kMagic}) {
    engine::Physics::IgnoreLayerCollision(game::layers::kMagic, layer);
  }
  // The family walks and waits close beside the cat: its members brush past the cat instead of
  // shoving it or standing in its way.
  engine::Physics::IgnoreLayerCollision(game::layers::kFamily, game::layers::kPlayer);
}

}  // namespace world
