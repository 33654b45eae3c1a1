/*
 * Stores a mesh id with its local box; every setter ends in SetLocalBounds, which tells the base
 * Renderer so that culling takes the new box.
 */
#include "engine/render/mesh_renderer.h"

#include "engine/core/log.h"
#include "engine/render/mesh_bounds.h"

namespace engine {

void MeshRenderer::SetMesh(std::string meshId) {
  if (auto registered = MeshBounds::Find(meshId)) {
    SetMesh(std::move(meshId), *registered);
    return;
  }
  // An empty id gets the same point box, but without a warning.
  if (!meshId.empty()) {
    Log::Warning("MeshRenderer", "mesh \"" + meshId + "\" has no registered bounds");
  }
  SetMesh(std::move(meshId), Bounds());
}

void MeshRenderer::SetMesh(std::string meshId, const Bounds& localBounds) {
  meshId_ = std::move(meshId);
  SetLocalBounds(localBounds);
}

void MeshRenderer::SetLocalBounds(const Bounds& localBounds) {
  localBounds_ = localBounds;
  LocalBoundsChanged();
}

}  // namespace engine
