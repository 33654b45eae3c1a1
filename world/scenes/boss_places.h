#pragma once

namespace engine {
class Scene;
}

namespace world {

struct GameWorld;

/// The layout's boss places and clan grounds: each a group under a BossGroup or ClanGroup root
/// holding the boss or leader and its followers, all placed by hand. A boss or clan recorded
/// defeated hides its group as it starts.
void BuildBossPlaces(engine::Scene& scene, const GameWorld& world);

}  // namespace world
