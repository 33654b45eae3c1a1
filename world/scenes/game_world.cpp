/*
 * Turns layout text into a world, the layout plus the landscape generated from it, and keeps the
 * one in use in a process-wide slot. Active falls back to the lazily loaded default while that
 * slot is empty.
 */
#include "world/scenes/game_world.h"

#include <utility>

#include "engine/core/log.h"
#include "engine/core/runtime.h"

namespace world {
namespace {

std::shared_ptr<const GameWorld>& ActiveSlot() {
  static std::shared_ptr<const GameWorld> active;
  // The initialiser of this static runs on the first call alone, so repeated calls do not register
  // the reset again.
  static const bool registered = [] {
    engine::ProcessState::Register([] { ActiveSlot().reset(); });
    return true;
  }();
  (void)registered;
  return active;
}

}  // namespace

std::shared_ptr<const GameWorld> GameWorld::Load(std::string_view text, std::string_view fileName,
                                                 std::string& error) {
  std::optional<WorldLayout> layout = WorldLayout::Parse(text, fileName, error);
  if (!layout) return nullptr;
  auto world = std::make_shared<GameWorld>();
  world->landscape = Landscape::Generate(*layout);
  // The move must follow Generate, which still reads the layout.
  world->layout = std::move(*layout);
  return world;
}

std::shared_ptr<const GameWorld> GameWorld::Default() {
  // The compiled-in text never changes, so neither does the world made from it.
  static const std::shared_ptr<const GameWorld> world = [] {
    std::string error;
    std::shared_ptr<const GameWorld> loaded =
        Load(GameWorldLayoutText(), kGameWorldLayoutFile, error);
    if (!loaded) engine::Log::Error("GameWorld", error);
    return loaded;
  }();
  return world;
}

std::shared_ptr<const GameWorld> GameWorld::Active() {
  if (const auto& active = ActiveSlot()) return active;
  return Default();
}

void GameWorld::SetActive(std::shared_ptr<const GameWorld> world) {
  // A null world empties the slot, which brings Default back.
  ActiveSlot() = std::move(world);
}

}  // namespace world
