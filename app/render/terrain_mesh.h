#pragma once

#include <limits>

#include "app/render/mesh_vertex.h"
#include "engine/math/color.h"
#include "engine/math/vector3.h"

namespace engine {
class TerrainCollider;
}

namespace app {

/// What the ground is made of, by height and steepness.
struct TerrainPalette {
  engine::Color mud{0.34f, 0.28f, 0.2f};  ///< wet ground at and under the water's edge
  engine::Color sand{0.76f, 0.7f, 0.5f};
  engine::Color grass{0.36f, 0.55f, 0.2f};
  engine::Color dryGrass{0.6f, 0.6f, 0.3f};
  engine::Color earth{0.47f, 0.36f, 0.24f};
  engine::Color rock{0.5f, 0.48f, 0.45f};
  engine::Color snow{0.95f, 0.96f, 0.98f};
};

/// The terrain's drawable surface, built on the CPU from a heightfield collider so the picture
/// and the ground the creatures stand on are the same surface.
class TerrainMesh {
 public:
  /// World-space vertices, one per sample, the grid's triangles split along the same diagonal
  /// as the collider's. Normals from the neighbouring samples. Empty when the collider has no
  /// heights. `shoreHeight` is the water's surface (world units), NaN for a dry land.
  static MeshGeometry Build(const engine::TerrainCollider& terrain,
                            const TerrainPalette& palette = {},
                            float shoreHeight = std::numeric_limits<float>::quiet_NaN());

  /// The ground colour at a height (world units) with a surface normal's y (1 flat, 0 a cliff).
  /// `minHeight` and `maxHeight` are the terrain's range; the snow line sits in its top part.
  /// Ground at the water's edge, within a unit above `shoreHeight` and all below it, is mud.
  static engine::Color GroundColor(float height, float normalY, float minHeight, float maxHeight,
                                   const TerrainPalette& palette = {},
                                   float shoreHeight = std::numeric_limits<float>::quiet_NaN());
};

}  // namespace app
