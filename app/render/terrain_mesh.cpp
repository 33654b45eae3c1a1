#include "app/render/terrain_mesh.h"

#include <algorithm>
#include <cmath>

#include "engine/core/transform.h"
#include "engine/physics/terrain_collider.h"

namespace app {
namespace {

using engine::Color;

float Smooth(float edge0, float edge1, float x) {
  const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.f, 1.f);
  return t * t * (3.f - 2.f * t);
}

// A cheap, fixed variation so large grass slopes do not read as one flat colour.
float Variation(int column, int row) {
  uint32_t h = static_cast<uint32_t>(column) * 73856093u ^ static_cast<uint32_t>(row) * 19349663u;
  h ^= h >> 13;
  h *= 0x5bd1e995u;
  h ^= h >> 15;
  return static_cast<float>(h & 0xffffu) / 65535.f;
}

}  // namespace

Color TerrainMesh::GroundColor(float height, float normalY, float minHeight, float maxHeight,
                               const TerrainPalette& palette, float shoreHeight) {
  const float range = std::max(maxHeight - minHeight, 1e-3f);
  const float t = (height - minHeight) / range;  // 0 at the lowest point, 1 at the highest
  // Low ground by the water is sandy, the middle is grass drying out uphill, the top is snow.
  Color c = Color::Lerp(palette.sand, palette.grass, Smooth(0.12f, 0.2f, t));
  c = Color::Lerp(c, palette.dryGrass, Smooth(0.45f, 0.7f, t));
  c = Color::Lerp(c, palette.snow, Smooth(0.86f, 0.92f, t));
  // The water's edge is wet and dark, and so is the bed beneath it.
  if (std::isfinite(shoreHeight))
    c = Color::Lerp(c, palette.mud, Smooth(1.f, 0.3f, height - shoreHeight));
  // Steep ground shows earth, cliffs bare rock; snow does not hold on them either.
  c = Color::Lerp(c, palette.earth, Smooth(0.93f, 0.85f, normalY));
  c = Color::Lerp(c, palette.rock, Smooth(0.8f, 0.65f, normalY));
  c.a = 1.f;
  return c;
}

MeshGeometry TerrainMesh::Build(const engine::TerrainCollider& terrain,
                                const TerrainPalette& palette, float shoreHeight) {
  MeshGeometry mesh;
  const int columns = terrain.columns();
  const int rows = terrain.rows();
  const std::vector<float>& heights = terrain.heights();
  if (columns < 2 || rows < 2 || heights.size() != static_cast<size_t>(columns * rows)) {
    return mesh;
  }
  const engine::Vector3 origin = terrain.transform().position();
  const float sx = terrain.spacingX();
  const float sz = terrain.spacingZ();
  auto at = [&](int column, int row) {
    column = std::clamp(column, 0, columns - 1);
    row = std::clamp(row, 0, rows - 1);
    return heights[static_cast<size_t>(row * columns + column)];
  };
  mesh.vertices.reserve(heights.size());
  for (int row = 0; row < rows; ++row) {
    for (int column = 0; column < columns; ++column) {
      const float h = at(column, row);
      // Central differences (one-sided at the edges).
      const float dx =
          (at(column + 1, row) - at(column - 1, row)) /
          (sx * static_cast<float>(std::min(column + 1, columns - 1) - std::max(column - 1, 0)));
      const float dz =
          (at(column, row + 1) - at(column, row - 1)) /
          (sz * static_cast<float>(std::min(row + 1, rows - 1) - std::max(row - 1, 0)));
      const engine::Vector3 n = engine::Vector3{-dx, 1.f, -dz}.normalized();
      Color c = GroundColor(h, n.y, terrain.minHeight(), terrain.maxHeight(), palette, shoreHeight);
      const float shade = 0.93f + 0.1f * Variation(column, row);
      MeshVertex v{};
      v.position[0] = origin.x + static_cast<float>(column) * sx;
      v.position[1] = origin.y + h;
      v.position[2] = origin.z + static_cast<float>(row) * sz;
      v.normal[0] = n.x;
      v.normal[1] = n.y;
      v.normal[2] = n.z;
      v.color[0] = std::min(c.r * shade, 1.f);
      v.color[1] = std::min(c.g * shade, 1.f);
      v.color[2] = std::min(c.b * shade, 1.f);
      v.color[3] = 1.f;
      v.uv[0] = v.uv[1] = -1.f;  // no coat: the ground's detail comes from the world position
      mesh.vertices.push_back(v);
    }
  }
  mesh.indices.reserve(static_cast<size_t>((columns - 1) * (rows - 1) * 6));
  for (int row = 0; row + 1 < rows; ++row) {
    for (int column = 0; column + 1 < columns; ++column) {
      const uint32_t a = static_cast<uint32_t>(row * columns + column);  // (c, r)
      const uint32_t b = a + 1;                                          // (c + 1, r)
      const uint32_t d = a + static_cast<uint32_t>(columns);             // (c, r + 1)
      const uint32_t e = d + 1;                                          // (c + 1, r + 1)
      // Split along (c + 1, r) - (c, r + 1), as the collider does.
      mesh.indices.insert(mesh.indices.end(), {a, d, b, b, d, e});
    }
  }
  return mesh;
}

}  // namespace app
