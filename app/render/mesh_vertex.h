#pragma once

#include <cstdint>
#include <vector>

namespace app {

/// The lit meshes' vertex as the GPU takes it: position, normal, colour (multiplied by the
/// material colour), glow (0 lit by the scene, 1 shining by itself) and where it reads its
/// coat texture (negative for none).
struct MeshVertex {
  float position[3];
  float normal[3];
  float color[4];
  float glow;
  float uv[2] = {-1.f, -1.f};
};

struct MeshGeometry {
  std::vector<MeshVertex> vertices;
  std::vector<uint32_t> indices;
};

}  // namespace app
