/*
 * Checks and stores a triangle mesh, caches its box in local space, and builds the world box from
 * that cache, so a moved transform needs no walk over the vertices.
 */
#include "engine/physics/mesh_collider.h"

#include "engine/core/log.h"
#include "engine/core/transform.h"

namespace engine {

bool MeshCollider::SetMesh(std::vector<Vector3> vertices, std::vector<int> triangles) {
  ENGINE_FAIL_COND_MSG(triangles.size() % 3 != 0, "MeshCollider",
                       "triangle index count must be a multiple of 3; ignored", false);
  // Both checks come before any member is assigned, so a refused mesh leaves the old one whole.
  for (int index : triangles) {
    ENGINE_FAIL_COND_MSG(index < 0 || static_cast<size_t>(index) >= vertices.size(), "MeshCollider",
                         "triangle index out of range; ignored", false);
  }
  vertices_ = std::move(vertices);
  triangles_ = std::move(triangles);
  localBounds_ = Bounds();
  if (!vertices_.empty()) {
    localBounds_ = Bounds(vertices_[0], Vector3::zero);
    for (Vector3 v : vertices_) localBounds_.Encapsulate(v);
  }
  ShapeChanged();
  return true;
}

Bounds MeshCollider::ComputeBounds() const {
  if (vertices_.empty()) return Bounds(transform().position(), Vector3::zero);
  const Vector3 lo = localBounds_.min();
  const Vector3 hi = localBounds_.max();
  Bounds b(LocalToWorld(lo), Vector3::zero);
  // Bits of corner pick hi or lo per axis: 5 (binary 101) is hi.x, lo.y, hi.z. Rotation can make
  // any corner the extreme.
  for (int corner = 1; corner < 8; ++corner) {
    b.Encapsulate(LocalToWorld(
        {corner & 1 ? hi.x : lo.x, corner & 2 ? hi.y : lo.y, corner & 4 ? hi.z : lo.z}));
  }
  return b;
}

}  // namespace engine
