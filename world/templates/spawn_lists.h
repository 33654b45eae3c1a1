#pragma once

namespace game {
class EnemyGenerator;
}

namespace world {

/// Fills the spawner's open-world, cave and boss lists and its placement distance.
void FillSpawnLists(game::EnemyGenerator& generator);

}  // namespace world
