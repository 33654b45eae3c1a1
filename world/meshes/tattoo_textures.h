#pragma once

#include <string_view>
#include <vector>

#include "world/meshes/procedural_meshes.h"

namespace world {

/// The tattoos a cat can wear over its coat. Each is painted in the coat's texture layout (the
/// body in the upper half, u from rump to head, v from the spine down to the belly); alpha is how
/// much ink covers the fur. "Tattoo_None" has no image: nothing is drawn over the coat.
class TattooTextures {
 public:
  TattooTextures() = delete;

  /// "Tattoo_Stripes", "Tattoo_Flame" or "Tattoo_Moon"; null for any other name.
  static const TextureImage* Find(std::string_view name);
  static std::vector<std::string_view> Names();
};

}  // namespace world
