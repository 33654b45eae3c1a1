/*
 * Measures a mesh and thins it out by merging nearby vertices on a grid. Simplifying runs in three
 * steps: each vertex is hashed to a cell and added to that cell's running sums, the sums become
 * averaged vertices, and the triangles are rewritten through the old-to-new index table. Cluster
 * numbers, sums and output vertices share one order, which is what lets the table serve as the new
 * indices.
 */
#include "app/render/mesh_lod.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>

namespace app {

float MeshLod::Radius(const MeshGeometry& mesh) {
  if (mesh.vertices.empty()) return 0.f;
  float lo[3], hi[3];
  for (int a = 0; a < 3; ++a) {
    lo[a] = std::numeric_limits<float>::max();
    hi[a] = std::numeric_limits<float>::lowest();
  }
  for (const MeshVertex& v : mesh.vertices) {
    for (int a = 0; a < 3; ++a) {
      lo[a] = std::min(lo[a], v.position[a]);
      hi[a] = std::max(hi[a], v.position[a]);
    }
  }
  const float dx = hi[0] - lo[0], dy = hi[1] - lo[1], dz = hi[2] - lo[2];
  return 0.5f * std::sqrt(dx * dx + dy * dy + dz * dz);
}

MeshGeometry MeshLod::Simplify(const MeshGeometry& mesh, float cellSize) {
  // Written as a negated test so that a NaN cell size also returns the mesh unchanged.
  if (!(cellSize > 0.f) || mesh.vertices.empty()) return mesh;
  struct Sum {
    double position[3] = {0, 0, 0};
    double normal[3] = {0, 0, 0};
    double color[4] = {0, 0, 0, 0};
    double glow = 0;
    double uv[2] = {0, 0};
    int count = 0;
  };
  auto cellOf = [cellSize](const MeshVertex& v) {
    auto q = [cellSize](float x) {
      // Held to a range a 64-bit integer takes, whatever the cell's size; 21 bits an axis.
      const double cell = std::clamp(std::floor(static_cast<double>(x) / cellSize), -1e15, 1e15);
      // Masking wraps negative cells round: cell -1 becomes 0x1fffff and stays apart from cell 0.
      // A NaN coordinate passes through the clamp and is put in cell 0.
      return static_cast<uint64_t>(static_cast<int64_t>(std::isfinite(cell) ? cell : 0.0)) &
             0x1fffffu;
    };
    // The three axes fill bits 0 to 62, leaving bit 63 free for the textured mark added to the key
    // below.
    return (q(v.position[0]) << 42) | (q(v.position[1]) << 21) | q(v.position[2]);
  };
  std::unordered_map<uint64_t, uint32_t> clusterOf;
  std::vector<Sum> sums;
  std::vector<uint32_t> remap(mesh.vertices.size());
  for (size_t i = 0; i < mesh.vertices.size(); ++i) {
    const MeshVertex& v = mesh.vertices[i];
    // Textured and untextured corners never merge, so no vertex reads a coat it did not have.
    const uint64_t key = cellOf(v) ^ (v.uv[0] < 0.f ? 0 : (uint64_t{1} << 63));
    // A new cell takes the next free slot number, so its sum must be appended at once to keep the
    // numbers and the slots in step.
    auto [it, made] = clusterOf.try_emplace(key, static_cast<uint32_t>(sums.size()));
    if (made) sums.emplace_back();
    Sum& s = sums[it->second];
    for (int a = 0; a < 3; ++a) s.position[a] += v.position[a];
    for (int a = 0; a < 3; ++a) s.normal[a] += v.normal[a];
    for (int a = 0; a < 4; ++a) s.color[a] += v.color[a];
    s.glow += v.glow;
    s.uv[0] += v.uv[0];
    s.uv[1] += v.uv[1];
    ++s.count;
    remap[i] = it->second;
  }
  MeshGeometry out;
  out.vertices.reserve(sums.size());
  for (const Sum& s : sums) {
    const double n = s.count;
    MeshVertex v{};
    for (int a = 0; a < 3; ++a) v.position[a] = static_cast<float>(s.position[a] / n);
    double length = std::sqrt(s.normal[0] * s.normal[0] + s.normal[1] * s.normal[1] +
                              s.normal[2] * s.normal[2]);
    for (int a = 0; a < 3; ++a) {
      // Opposed normals, as on the two sides of a thin sheet, can cancel to nearly nothing; the
      // vertex then points straight up instead of being divided by zero.
      v.normal[a] = length > 1e-9 ? static_cast<float>(s.normal[a] / length) : (a == 1 ? 1.f : 0.f);
    }
    for (int a = 0; a < 4; ++a) v.color[a] = static_cast<float>(s.color[a] / n);
    v.glow = static_cast<float>(s.glow / n);
    v.uv[0] = static_cast<float>(s.uv[0] / n);
    v.uv[1] = static_cast<float>(s.uv[1] / n);
    out.vertices.push_back(v);
  }
  for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
    const uint32_t a = remap[mesh.indices[t]];
    const uint32_t b = remap[mesh.indices[t + 1]];
    const uint32_t c = remap[mesh.indices[t + 2]];
    // Two corners in one cluster leave a line or a point, which covers nothing.
    if (a == b || b == c || a == c) continue;
    out.indices.insert(out.indices.end(), {a, b, c});
  }
  return out;
}

}  // namespace app
