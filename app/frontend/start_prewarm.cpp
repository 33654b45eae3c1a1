/*
 * Makes the default world and the mesh ids on two threads, marking the time after each.
 */
#include "app/frontend/start_prewarm.h"

#include "app/frontend/start_timings.h"
#include "world/meshes/procedural_meshes.h"
#include "world/scenes/game_world.h"

namespace app {

StartPrewarm::StartPrewarm()
    : world_([] {
        world::GameWorld::Default();
        StartTimings::Get().Mark("world made");
      }),
      meshes_([] {
        world::ProceduralMeshes::Ids();
        StartTimings::Get().Mark("meshes made");
      }) {}

StartPrewarm::~StartPrewarm() {
  // Destroying a thread that is still joinable would terminate the program.
  if (world_.joinable()) world_.join();
  if (meshes_.joinable()) meshes_.join();
}

}  // namespace app
