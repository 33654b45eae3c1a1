#pragma once

#include "app/render/mesh_vertex.h"

namespace app {

/// Coarser copies of a mesh for drawing it far away.
class MeshLod {
 public:
  /// Clusters the vertices in cubes of `cellSize` world units (mesh units): each cluster
  /// becomes one vertex at its members' mean (normal, colour, glow and coat coordinates
  /// averaged too), and triangles whose corners fall into fewer than three clusters go. The
  /// result strays at most a cell's diagonal from the original. A cell size of 0 or less gives
  /// the mesh back unchanged.
  static MeshGeometry Simplify(const MeshGeometry& mesh, float cellSize);
  /// Half the diagonal of the mesh's box (0 for an empty mesh).
  static float Radius(const MeshGeometry& mesh);
};

}  // namespace app
