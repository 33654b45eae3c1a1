#include "app/frontend/start_prewarm.h"

#include "world/meshes/procedural_meshes.h"
#include "world/scenes/game_world.h"

namespace app {

StartPrewarm::StartPrewarm()
    : world_([] { world::GameWorld::Default(); }),
      meshes_([] { world::ProceduralMeshes::Ids(); }) {}

StartPrewarm::~StartPrewarm() {
  if (world_.joinable()) world_.join();
  if (meshes_.joinable()) meshes_.join();
}

}  // namespace app
