#pragma once

namespace engine {
class Scene;
}

namespace world {

struct GameWorld;

/// The layout's swarms: fireflies that circle low and twinkle, shown only by night, and
/// butterflies that circle over the grass by day. They have no colliders and take nothing from
/// the game's random sequence: their rings, heights and speeds follow from their place in the
/// swarm.
void BuildAmbientProps(engine::Scene& scene, const GameWorld& world);

}  // namespace world
