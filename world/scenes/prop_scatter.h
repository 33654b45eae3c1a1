#pragma once

#include <string_view>
#include <vector>

#include "engine/math/vector3.h"

namespace world {

struct WorldLayout;
class Landscape;

/// Where the world's trees, rocks and grass stand, chosen from the landscape's seed.
class PropScatter {
 public:
  enum class Kind { kConifer, kBroadleaf, kRock, kGrass };

  struct Prop {
    Kind kind;
    engine::Vector3 position;  ///< on the ground, world units
    float yaw;                 ///< degrees
    float scale;               ///< uniform
  };

  /// Kept between a tree or rock and the next one (world units).
  static constexpr float kTreeSpacing = 6.f;
  static constexpr float kRockSpacing = 4.f;

  /// Up to the layout's counts of each (fewer when the open ground runs out), never in the
  /// water, on a beach, on a path, or within the clearances round spawn points, caves, named
  /// places, creatures and mushrooms. The same layout always gives the same props.
  static std::vector<Prop> Scatter(const WorldLayout& layout, const Landscape& landscape);

  /// Whether props of this kind are solid (trees and rocks) rather than decoration.
  static bool IsSolid(Kind kind) { return kind != Kind::kGrass; }
  /// The procedural mesh each kind is drawn with.
  static std::string_view MeshId(Kind kind);
};

}  // namespace world
