/*
 * Works on triangle winding through the index list alone, leaving the vertices as they are. One
 * pass compares each face's cross product with the sum of its corners' normals and swaps two
 * indices where they disagree. The other gives equal positions one id, then tallies the directions
 * in which triangles run along each edge. The closed test reads the winding as it stands, so a
 * mesh that needs reorienting should be reoriented first.
 */
#include "app/render/mesh_facing.h"

#include <array>
#include <cstring>
#include <unordered_map>
#include <utility>
#include <vector>

namespace app {
namespace {

using Point = std::array<float, 3>;

Point Minus(const float* a, const float* b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }

Point Cross(const Point& a, const Point& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

float Dot(const Point& a, const Point& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

Point Face(const MeshGeometry& mesh, uint32_t a, uint32_t b, uint32_t c) {
  const float* pa = mesh.vertices[a].position;
  return Cross(Minus(mesh.vertices[b].position, pa), Minus(mesh.vertices[c].position, pa));
}

/// The same id for every vertex at one position (its exact bits; -0 is 0).
std::vector<uint32_t> PositionIds(const MeshGeometry& mesh) {
  struct Hash {
    size_t operator()(const Point& p) const {
      size_t h = 1469598103934665603ull;
      for (float f : p) {
        uint32_t bits = 0;
        std::memcpy(&bits, &f, sizeof bits);
        h = (h ^ bits) * 1099511628211ull;
      }
      return h;
    }
  };
  std::unordered_map<Point, uint32_t, Hash> ids;
  std::vector<uint32_t> out;
  out.reserve(mesh.vertices.size());
  for (const MeshVertex& v : mesh.vertices) {
    // Adding 0 turns -0 into 0. The two compare equal as keys but differ in their bits, so without
    // this they could hash apart and get separate ids.
    Point p{v.position[0] + 0.f, v.position[1] + 0.f, v.position[2] + 0.f};
    // The id offered is the map's size before the insertion, so new positions get 0, 1, 2 and so
    // on, and a repeat gets back its first one.
    out.push_back(ids.emplace(p, static_cast<uint32_t>(ids.size())).first->second);
  }
  return out;
}

}  // namespace

void MeshFacing::OrientByNormals(MeshGeometry& mesh) {
  const size_t count = mesh.vertices.size();
  for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
    const uint32_t a = mesh.indices[t];
    const uint32_t b = mesh.indices[t + 1];
    const uint32_t c = mesh.indices[t + 2];
    if (a >= count || b >= count || c >= count) continue;
    Point normal{0.f, 0.f, 0.f};
    for (uint32_t i : {a, b, c}) {
      for (int k = 0; k < 3; ++k) normal[k] += mesh.vertices[i].normal[k];
    }
    // Only the sign matters, so neither vector is normalised. A zero, as from a triangle without
    // area, leaves the order alone.
    if (Dot(Face(mesh, a, b, c), normal) < 0.f) std::swap(mesh.indices[t + 1], mesh.indices[t + 2]);
  }
}

bool MeshFacing::IsClosed(const MeshGeometry& mesh) {
  const size_t count = mesh.vertices.size();
  const std::vector<uint32_t> id = PositionIds(mesh);
  // Per undirected edge: the edges along it from its lower id minus those back.
  std::unordered_map<uint64_t, int> balance;
  bool any = false;
  for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
    const uint32_t a = mesh.indices[t];
    const uint32_t b = mesh.indices[t + 1];
    const uint32_t c = mesh.indices[t + 2];
    if (a >= count || b >= count || c >= count) return false;
    any = true;
    const uint32_t corners[3] = {id[a], id[b], id[c]};
    for (int k = 0; k < 3; ++k) {
      const uint32_t p = corners[k];
      const uint32_t q = corners[(k + 1) % 3];
      if (p == q) continue;
      const uint64_t key = p < q ? (uint64_t{p} << 32 | q) : (uint64_t{q} << 32 | p);
      // Ids 2, 5, 7 add 1 to edges 2-5 and 5-7 and take 1 from 2-7; a neighbour going from 5 to 2
      // brings 2-5 back to 0.
      balance[key] += p < q ? 1 : -1;
    }
  }
  if (!any) return false;
  for (const auto& [edge, net] : balance) {
    if (net != 0) return false;
  }
  return true;
}

}  // namespace app
