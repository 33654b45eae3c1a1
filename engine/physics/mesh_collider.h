#pragma once

#include <vector>

#include "engine/physics/collider.h"

namespace engine {

/// A static triangle mesh in the object's space (scaled by the transform). Under a moving
/// Rigidbody it still follows the transform but pushes as static geometry.
class MeshCollider final : public Collider {
 public:
  MeshCollider() : Collider(ColliderKind::kMesh) {}

  /// Three indices per triangle, each naming a vertex. Refused with an error when the index
  /// count is not a multiple of three or an index is out of range.
  bool SetMesh(std::vector<Vector3> vertices, std::vector<int> triangles);

  const std::vector<Vector3>& vertices() const { return vertices_; }
  const std::vector<int>& triangles() const { return triangles_; }
  bool ContainsPoint(Vector3) const override { return false; }

 protected:
  Bounds ComputeBounds() const override;

 private:
  std::vector<Vector3> vertices_;
  std::vector<int> triangles_;
  Bounds localBounds_;
};

}  // namespace engine
