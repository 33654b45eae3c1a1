#pragma once

#include "app/render/mesh_vertex.h"

namespace app {

/// Which way a mesh's triangles face, for drawing only their front sides.
class MeshFacing {
 public:
  /// Turns each triangle whose corners wind clockwise seen from the side its vertex normals
  /// point to, so that every triangle winds anticlockwise seen from its front. The shading
  /// reads the normals, so this changes nothing drawn with both sides showing.
  static void OrientByNormals(MeshGeometry& mesh);
  /// True when the surface is closed and consistently wound: every edge one triangle goes
  /// along from p to q, as many go back from q to p. Corners are matched by position, so
  /// vertices split for hard edges or coat seams still join. A closed mesh shows none of its
  /// back faces from outside, so they need not be drawn; an empty mesh is not closed.
  static bool IsClosed(const MeshGeometry& mesh);
};

}  // namespace app
