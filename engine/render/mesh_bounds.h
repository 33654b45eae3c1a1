#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/math/bounds.h"

namespace engine {

/// Local-space bounds of the world's meshes by mesh id, registered by whoever builds the
/// meshes so that a MeshRenderer given only an id knows how big it is. Content data, like
/// object templates: kept until cleared.
class MeshBounds {
 public:
  MeshBounds() = delete;

  static void Register(std::string meshId, const Bounds& bounds);
  static std::optional<Bounds> Find(std::string_view meshId);
  static void Clear();
};

}  // namespace engine
