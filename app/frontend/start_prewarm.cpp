#include "app/frontend/start_prewarm.h"

#include "world/scenes/game_world.h"

namespace app {

StartPrewarm::StartPrewarm() : thread_([] { world::GameWorld::Default(); }) {}

StartPrewarm::~StartPrewarm() {
  if (thread_.joinable()) thread_.join();
}

}  // namespace app
