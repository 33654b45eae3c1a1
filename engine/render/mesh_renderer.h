#pragma once

#include <string>
#include <string_view>

#include "engine/render/renderer.h"

namespace engine {

/// Draws one of the world's meshes, named by id, with the renderer's material slots (one per
/// sub-mesh).
class MeshRenderer final : public Renderer {
 public:
  const std::string& meshId() const { return meshId_; }
  /// Takes the bounds registered for the id in MeshBounds; an unregistered id is logged and
  /// leaves a point at the origin, which still culls by position.
  void SetMesh(std::string meshId);
  /// For meshes whose size the caller knows (procedural ones).
  void SetMesh(std::string meshId, const Bounds& localBounds);
  void SetLocalBounds(const Bounds& localBounds);

  Bounds localBounds() const override { return localBounds_; }

 private:
  std::string meshId_;
  Bounds localBounds_;
};

}  // namespace engine
