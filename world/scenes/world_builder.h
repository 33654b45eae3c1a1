#pragma once

#include <vector>

#include "engine/core/ref.h"

namespace engine {
class Scene;
}
namespace game {
class PlayerSpawnPoint;
}

namespace world {

struct GameWorld;

/// Builds a game world's ground and everything that stands on it into a scene: the terrain,
/// the water, the walls at its edge, the player's spawn points with their fires, the caves,
/// the creature areas, mushrooms, named quest places, the home marker and the scattered trees,
/// rocks and grass; then, once the rest of the scene stands, the hand-placed creatures.
class WorldBuilder {
 public:
  WorldBuilder() = delete;

  /// Object names the game and its tests look for.
  static constexpr const char* kHomeName = "Home";
  static constexpr const char* kBoundaryName = "Boundary";

  /// Everything but the creatures. Returns the spawn points, in the layout's order.
  static std::vector<engine::Ref<game::PlayerSpawnPoint>> Build(engine::Scene& scene,
                                                                const GameWorld& world);
  /// The layout's hand-placed creatures, dropped onto the ground or the water below them.
  static void PlaceCreatures(engine::Scene& scene, const GameWorld& world);
};

}  // namespace world
