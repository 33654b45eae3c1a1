#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "world/layout/world_layout.h"
#include "world/terrain/landscape.h"

namespace world {

/// A layout and the landscape made from it: everything the game scene's builder needs to know
/// about the ground before it places anything.
struct GameWorld {
  WorldLayout layout;
  Landscape landscape;

  /// Reads the layout text and makes its landscape. Null with `error` set (naming `fileName`
  /// and the field) when the layout is broken.
  static std::shared_ptr<const GameWorld> Load(std::string_view text, std::string_view fileName,
                                               std::string& error);
  /// The game's own world from the compiled-in layout, made once per process. Null, with the
  /// error logged, if that layout is broken.
  static std::shared_ptr<const GameWorld> Default();
  /// The world the game scene was last built on; the default one until then.
  static std::shared_ptr<const GameWorld> Active();
  /// Called by the scene builder; cleared with the process state.
  static void SetActive(std::shared_ptr<const GameWorld> world);
};

}  // namespace world
