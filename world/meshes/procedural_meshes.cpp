/*
 * Builds meshes and one tiling ground texture by calculation. Small helpers write vertices and
 * triangles into a MeshData, the shape builders call them, and Append joins shapes into larger
 * models such as trees. BuildAll gathers the results in a table by mesh id on the first lookup,
 * and Find, Ids and RegisterBounds read that one table. It also takes the creatures from
 * PosedModels, merged at rest, so building this table builds that one too. The irregular touches
 * come from a hash with fixed seeds, which makes them the same on each run.
 */
#include "world/meshes/procedural_meshes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <numbers>
#include <string>

#include "engine/render/mesh_bounds.h"
#include "world/meshes/posed_models.h"
#include "world/meshes/quest_models.h"

namespace world {
namespace {

using engine::Color;
using engine::Quaternion;
using engine::Vector3;

constexpr float kTau = 2.f * std::numbers::pi_v<float>;

// Positions, normals and colours grow together, one entry each per vertex. Glow and uvs are left
// alone; Append pads them when a part needs them.
uint32_t AddVertex(MeshData& mesh, Vector3 position, Vector3 normal, Color color) {
  mesh.positions.push_back(position);
  mesh.normals.push_back(normal);
  mesh.colors.push_back(color);
  return static_cast<uint32_t>(mesh.positions.size() - 1);
}

void AddQuad(MeshData& mesh, uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
  mesh.indices.insert(mesh.indices.end(), {a, b, c, a, c, d});
}

// A surface of revolution around Y: `profile` gives (radius, y, normal radial part, normal y)
// for each of `rings` rings from bottom to top.
struct RingPoint {
  float radius;
  float y;
  // The normal's part pointing away from the axis. It and normalY set a direction and need not
  // have length 1, as Lathe normalises them.
  float normalRadial;
  float normalY;
};

// Rings must run from bottom to top, because the index order turns the faces outward only that
// way. Two rings with 8 slices give 18 vertices and 16 triangles.
void Lathe(MeshData& mesh, const std::vector<RingPoint>& rings, int slices, Color color) {
  const uint32_t first = static_cast<uint32_t>(mesh.positions.size());
  for (const RingPoint& ring : rings) {
    // One vertex more than `slices`: the last lies on the first, so the quads below can take a + 1
    // without wrapping round.
    for (int s = 0; s <= slices; ++s) {
      const float a = kTau * static_cast<float>(s) / static_cast<float>(slices);
      const float c = std::cos(a);
      const float n = std::sin(a);
      Vector3 normal{ring.normalRadial * c, ring.normalY, ring.normalRadial * n};
      AddVertex(mesh, {ring.radius * c, ring.y, ring.radius * n}, normal.normalized(), color);
    }
  }
  const uint32_t stride = static_cast<uint32_t>(slices + 1);
  // Written as r + 1 so that an empty ring list draws nothing; size() - 1 would wrap round to a
  // huge number.
  for (uint32_t r = 0; r + 1 < rings.size(); ++r) {
    for (uint32_t s = 0; s < static_cast<uint32_t>(slices); ++s) {
      const uint32_t a = first + r * stride + s;
      AddQuad(mesh, a, a + stride, a + stride + 1, a + 1);
    }
  }
}

void Disc(MeshData& mesh, float radius, float y, bool facingUp, int slices, Color color) {
  const Vector3 normal = facingUp ? Vector3::up : Vector3::down;
  // The rim gets vertices of its own, not the side's, so the flat normal makes a hard edge. Rim
  // point s sits at centre + 1 + s.
  const uint32_t centre = AddVertex(mesh, {0.f, y, 0.f}, normal, color);
  for (int s = 0; s <= slices; ++s) {
    const float a = kTau * static_cast<float>(s) / static_cast<float>(slices);
    AddVertex(mesh, {radius * std::cos(a), y, radius * std::sin(a)}, normal, color);
  }
  for (uint32_t s = 0; s < static_cast<uint32_t>(slices); ++s) {
    // The last two indices swap with the side, so the triangle's winding agrees with its normal.
    if (facingUp) {
      mesh.indices.insert(mesh.indices.end(), {centre, centre + s + 2, centre + s + 1});
    } else {
      mesh.indices.insert(mesh.indices.end(), {centre, centre + s + 1, centre + s + 2});
    }
  }
}

// Hashes the three whole numbers to a value from 0 to 1, both ends included, in steps of 1/65535.
// The same input gives the same value, so a builder can ask again for a point or face by its
// number; negative x or y just wrap to unsigned.
float Random01(int x, int y, uint32_t seed) {
  uint32_t h = static_cast<uint32_t>(x) * 73856093u ^ static_cast<uint32_t>(y) * 19349663u ^
               seed * 83492791u;
  h ^= h >> 13;
  h *= 0x5bd1e995u;
  h ^= h >> 15;
  return static_cast<float>(h & 0xffffu) / 65535.f;
}

using Face = std::array<uint32_t, 3>;

/// A unit sphere of triangles: an icosahedron split `levels` times, its points shared.
void Icosphere(int levels, std::vector<Vector3>& points, std::vector<Face>& faces) {
  // The golden ratio, which makes the twelve corners those of a regular icosahedron. Each level
  // turns a triangle into four: 20, 80, then 320 faces, on 12, 42, then 162 points.
  const float t = (1.f + std::sqrt(5.f)) / 2.f;
  points = {{-1, t, 0},  {1, t, 0},  {-1, -t, 0}, {1, -t, 0}, {0, -1, t},  {0, 1, t},
            {0, -1, -t}, {0, 1, -t}, {t, 0, -1},  {t, 0, 1},  {-t, 0, -1}, {-t, 0, 1}};
  for (Vector3& p : points) p = p.normalized();
  faces = {{0, 11, 5},  {0, 5, 1},  {0, 1, 7},  {0, 7, 10}, {0, 10, 11}, {1, 5, 9}, {5, 11, 4},
           {11, 10, 2}, {10, 7, 6}, {7, 1, 8},  {3, 9, 4},  {3, 4, 2},   {3, 2, 6}, {3, 6, 8},
           {3, 8, 9},   {4, 9, 5},  {2, 4, 11}, {6, 2, 10}, {8, 6, 7},   {9, 8, 1}};
  for (int level = 0; level < levels; ++level) {
    std::map<std::pair<uint32_t, uint32_t>, uint32_t> middles;
    auto middle = [&](uint32_t a, uint32_t b) {
      // Ordering the ends gives both triangles on an edge the same key, so they share one
      // midpoint. With two, callers that move points one by one would tear the surface open.
      const auto key = std::pair{std::min(a, b), std::max(a, b)};
      auto it = middles.find(key);
      if (it != middles.end()) return it->second;
      points.push_back(((points[a] + points[b]) * 0.5f).normalized());
      const auto index = static_cast<uint32_t>(points.size() - 1);
      middles.emplace(key, index);
      return index;
    };
    std::vector<Face> split;
    for (const Face& f : faces) {
      const uint32_t ab = middle(f[0], f[1]);
      const uint32_t bc = middle(f[1], f[2]);
      const uint32_t ca = middle(f[2], f[0]);
      split.insert(split.end(), {{f[0], ab, ca}, {f[1], bc, ab}, {f[2], ca, bc}, {ab, bc, ca}});
    }
    faces = std::move(split);
  }
}

/// Appends `faces` flat shaded (each triangle its own vertices and colour) and facing away
/// from `inside`.
template <class Shade>
void Facets(MeshData& mesh, const std::vector<Vector3>& points, const std::vector<Face>& faces,
            Vector3 inside, Shade shade) {
  uint32_t index = 0;
  for (const Face& f : faces) {
    Vector3 a = points[f[0]];
    Vector3 b = points[f[1]];
    Vector3 c = points[f[2]];
    Vector3 normal = Vector3::Cross(b - a, c - a);
    // A triangle with next to no area has no usable normal, so it is left out. It takes no `index`
    // either, so the numbers passed to `shade` have no gaps.
    if (normal.sqrMagnitude() < 1e-12f) continue;
    const Vector3 centre = (a + b + c) * (1.f / 3.f);
    // Winding in `faces` doesn't matter: a normal that points towards `inside` is flipped and two
    // corners are swapped with it. This needs `inside` to lie behind every face, so choose it
    // within the shape.
    if (Vector3::Dot(normal, centre - inside) < 0.f) {
      std::swap(b, c);
      normal = -normal;
    }
    normal = normal.normalized();
    const Color color = shade(centre, normal, index++);
    const uint32_t first = AddVertex(mesh, a, normal, color);
    AddVertex(mesh, b, normal, color);
    AddVertex(mesh, c, normal, color);
    mesh.indices.insert(mesh.indices.end(), {first, first + 1, first + 2});
  }
}

/// A lump of foliage: a rough, flat-shaded ball of `size` (radii) about `centre`, lighter where
/// it faces the sky.
void Lump(MeshData& mesh, Vector3 centre, Vector3 size, Color color, float roughness,
          uint32_t seed) {
  std::vector<Vector3> points;
  std::vector<Face> faces;
  Icosphere(1, points, faces);
  for (size_t i = 0; i < points.size(); ++i) {
    // Roughness 0.18 scales a point by 0.82 to 1.18. Points are shared between triangles, so
    // moving one leaves no gap.
    const float bump = 1.f + roughness * (2.f * Random01(static_cast<int>(i), 0, seed) - 1.f);
    points[i] = centre + Vector3::Scale(points[i] * bump, size);
  }
  Facets(mesh, points, faces, centre, [&](Vector3, Vector3 normal, uint32_t face) {
    const float jitter = 0.9f + 0.18f * Random01(static_cast<int>(face), 1, seed);
    const float light = 0.85f + 0.2f * std::max(normal.y, 0.f);
    return color * (jitter * light);
  });
}

/// A drooping tier of needles: a star of `points` spikes, `radius` out, its rim `droop` below
/// `base` and its tip `height` above.
void Skirt(MeshData& mesh, Vector3 base, float radius, float height, int points, float droop,
           Color color, uint32_t seed) {
  std::vector<Vector3> ring;
  ring.push_back(base + Vector3{0.f, height, 0.f});          // the tip
  ring.push_back(base + Vector3{0.f, 0.15f * height, 0.f});  // the underside's middle
  const int n = points * 2;
  for (int i = 0; i < n; ++i) {
    // The shift stays under a third of a step, so the rim points keep their order round the circle
    // and the star can't cross itself.
    const float a = kTau * (static_cast<float>(i) + 0.3f * Random01(i, 2, seed)) / n;
    const bool spike = i % 2 == 0;
    // Even points are spikes at 0.88 to 1 of the radius, odd ones are notches at 0.72 that also
    // droop less.
    const float r = radius * (spike ? 1.f - 0.12f * Random01(i, 3, seed) : 0.72f);
    ring.push_back(base +
                   Vector3{r * std::cos(a), spike ? -droop : -0.4f * droop, r * std::sin(a)});
  }
  std::vector<Face> faces;
  for (uint32_t i = 0; i < static_cast<uint32_t>(n); ++i) {
    const uint32_t a = 2 + i;
    // The modulo closes the star: the last rim point joins the first, not one past the end.
    const uint32_t b = 2 + (i + 1) % static_cast<uint32_t>(n);
    faces.push_back({0, a, b});
    faces.push_back({1, b, a});
  }
  // Lies between the underside's middle at 0.15 of the height and the tip, so Facets turns the
  // upper faces out and the lower ones down.
  const Vector3 inside = base + Vector3{0.f, 0.3f * height, 0.f};
  Facets(mesh, ring, faces, inside, [&](Vector3, Vector3 normal, uint32_t face) {
    const float jitter = 0.88f + 0.2f * Random01(static_cast<int>(face), 4, seed);
    return color * (jitter * (normal.y < 0.f ? 0.7f : 1.f));
  });
}

std::map<std::string, MeshData, std::less<>> BuildAll() {
  std::map<std::string, MeshData, std::less<>> meshes;
  meshes.emplace(mesh_ids::kBox, ProceduralMeshes::Box(Vector3::one));
  meshes.emplace(mesh_ids::kSphere, ProceduralMeshes::Sphere(0.5f, 24, 16));
  meshes.emplace(mesh_ids::kCapsule, ProceduralMeshes::Capsule(0.5f, 2.f, 24, 8));
  meshes.emplace(mesh_ids::kCone, ProceduralMeshes::Cone(0.5f, 1.f, 24));
  meshes.emplace(mesh_ids::kCylinder, ProceduralMeshes::Cylinder(0.5f, 2.f, 24));
  meshes.emplace(mesh_ids::kBonfire, ProceduralMeshes::Bonfire());
  meshes.emplace(mesh_ids::kBigCat, ProceduralMeshes::BigCat(1.f));
  meshes.emplace(mesh_ids::kBigCatCub, ProceduralMeshes::BigCat(0.6f));
  meshes.emplace(mesh_ids::kMushroom, ProceduralMeshes::Mushroom());
  meshes.emplace(mesh_ids::kTreeConifer, ProceduralMeshes::ConiferTree());
  meshes.emplace(mesh_ids::kTreeBroadleaf, ProceduralMeshes::BroadleafTree());
  meshes.emplace(mesh_ids::kTreeBirch, ProceduralMeshes::BirchTree());
  meshes.emplace(mesh_ids::kTreePine, ProceduralMeshes::PineTree());
  meshes.emplace(mesh_ids::kRock, ProceduralMeshes::Rock());
  meshes.emplace(mesh_ids::kStoneBlock, ProceduralMeshes::StoneBlock());
  meshes.emplace(mesh_ids::kGrassTuft, ProceduralMeshes::GrassTuft());
  meshes.emplace(mesh_ids::kFirefly, ProceduralMeshes::Firefly());
  meshes.emplace(mesh_ids::kButterfly, ProceduralMeshes::Butterfly({0.95f, 0.62f, 0.18f}));
  // emplace does nothing for an id already present, so the entries above win over a quest mesh of
  // the same name.
  for (auto& [id, mesh] : BuildQuestMeshes()) meshes.emplace(id, std::move(mesh));
  // The creatures at rest, for a renderer with no animator to pose them.
  for (std::string_view id : PosedModels::Ids()) {
    // The big cats are in the table already; the test saves merging their parts again. The pointer
    // can't be null, as the id came from Ids().
    if (!meshes.contains(id)) meshes.emplace(id, PosedModels::Find(id)->Merged());
  }
  return meshes;
}

const std::map<std::string, MeshData, std::less<>>& All() {
  // Built on the first call and kept, so pointers and views into it stay valid. Nothing that
  // BuildAll calls may come back here, as entering a static's initialiser again is undefined
  // behaviour.
  static const std::map<std::string, MeshData, std::less<>> meshes = BuildAll();
  return meshes;
}

}  // namespace

engine::Bounds MeshData::bounds() const {
  // front() needs at least one point, so an empty mesh gets default bounds.
  if (positions.empty()) return engine::Bounds();
  Vector3 lo = positions.front();
  Vector3 hi = lo;
  for (const Vector3& p : positions) {
    lo = Vector3::Min(lo, p);
    hi = Vector3::Max(hi, p);
  }
  return engine::Bounds((lo + hi) * 0.5f, hi - lo);
}

const MeshData* ProceduralMeshes::Find(std::string_view meshId) {
  const auto& meshes = All();
  auto it = meshes.find(meshId);
  return it == meshes.end() ? nullptr : &it->second;
}

std::vector<std::string_view> ProceduralMeshes::Ids() {
  std::vector<std::string_view> ids;
  for (const auto& [id, mesh] : All()) ids.emplace_back(id);
  return ids;
}

void ProceduralMeshes::RegisterBounds() {
  for (const auto& [id, mesh] : All()) engine::MeshBounds::Register(id, mesh.bounds());
}

MeshData ProceduralMeshes::Box(Vector3 size, Color color) {
  MeshData mesh;
  const Vector3 h = size * 0.5f;
  // Each face: its normal and two axes spanning it.
  const Vector3 faces[6][3] = {{Vector3::right, Vector3::forward, Vector3::up},
                               {Vector3::left, Vector3::up, Vector3::forward},
                               {Vector3::up, Vector3::right, Vector3::forward},
                               {Vector3::down, Vector3::forward, Vector3::right},
                               {Vector3::forward, Vector3::up, Vector3::right},
                               {Vector3::back, Vector3::right, Vector3::up}};
  for (const auto& face : faces) {
    const Vector3 n = face[0];
    const Vector3 u = face[1];
    const Vector3 v = face[2];
    // Each component of the sum is 1 or -1, which half the size scales to a corner. For size (2,
    // 1, 4) the right face's corner(-1, 1) is (1, 0.5, -2).
    auto corner = [&](float su, float sv) { return Vector3::Scale(n + u * su + v * sv, h); };
    const uint32_t a = AddVertex(mesh, corner(-1.f, -1.f), n, color);
    const uint32_t b = AddVertex(mesh, corner(1.f, -1.f), n, color);
    const uint32_t c = AddVertex(mesh, corner(1.f, 1.f), n, color);
    const uint32_t d = AddVertex(mesh, corner(-1.f, 1.f), n, color);
    AddQuad(mesh, a, b, c, d);
  }
  return mesh;
}

MeshData ProceduralMeshes::Sphere(float radius, int slices, int stacks, Color color) {
  MeshData mesh;
  std::vector<RingPoint> rings;
  // Runs from the bottom pole to the top, as Lathe wants. The unit circle's r and y also serve as
  // the normal, since the sphere is centred on the origin.
  for (int i = 0; i <= stacks; ++i) {
    const float polar =
        std::numbers::pi_v<float> * static_cast<float>(i) / static_cast<float>(stacks);
    const float y = -std::cos(polar);
    const float r = std::sin(polar);
    rings.push_back({radius * r, radius * y, r, y});
  }
  Lathe(mesh, rings, slices, color);
  return mesh;
}

MeshData ProceduralMeshes::Capsule(float radius, float height, int slices, int stacks,
                                   Color color) {
  MeshData mesh;
  // `height` counts both caps: radius 0.5 and height 2 leave 0.5 here, and the ends reach y = -1
  // and 1. A height under twice the radius gives a plain sphere.
  const float half = std::max(height * 0.5f - radius, 0.f);  // half the straight part
  std::vector<RingPoint> rings;
  for (int i = 0; i <= stacks; ++i) {  // bottom cap, pole to equator
    const float polar =
        0.5f * std::numbers::pi_v<float> * static_cast<float>(i) / static_cast<float>(stacks);
    const float y = -std::cos(polar);
    const float r = std::sin(polar);
    rings.push_back({radius * r, radius * y - half, r, y});
  }
  // The equator is repeated, shifted up, and the quads between the two equal rings make the
  // straight wall.
  for (int i = 0; i <= stacks; ++i) {  // top cap, equator to pole
    const float polar = 0.5f * std::numbers::pi_v<float> *
                        (1.f + static_cast<float>(i) / static_cast<float>(stacks));
    const float y = -std::cos(polar);
    const float r = std::sin(polar);
    rings.push_back({radius * r, radius * y + half, r, y});
  }
  Lathe(mesh, rings, slices, color);
  return mesh;
}

MeshData ProceduralMeshes::Cone(float radius, float height, int slices, Color color) {
  MeshData mesh;
  const float slant = std::sqrt(radius * radius + height * height);
  // The normal stands square to the slope: radius 3 and height 4 give a slant of 5 and a normal of
  // (0.8, 0.6). Radius and height can't both be 0, or this divides by zero.
  const float nr = height / slant;
  const float ny = radius / slant;
  // The base is at y = 0, unlike Cylinder, which is centred; offsets passed to Append depend on
  // this.
  Lathe(mesh, {{radius, 0.f, nr, ny}, {0.f, height, nr, ny}}, slices, color);
  Disc(mesh, radius, 0.f, false, slices, color);
  return mesh;
}

MeshData ProceduralMeshes::Cylinder(float radius, float height, int slices, Color color) {
  MeshData mesh;
  const float h = height * 0.5f;
  Lathe(mesh, {{radius, -h, 1.f, 0.f}, {radius, h, 1.f, 0.f}}, slices, color);
  Disc(mesh, radius, -h, false, slices, color);
  Disc(mesh, radius, h, true, slices, color);
  return mesh;
}

MeshData ProceduralMeshes::Bonfire() {
  MeshData fire;
  const Color stone{0.62f, 0.6f, 0.57f};
  const Color log{0.36f, 0.22f, 0.12f};
  const Color ember{1.f, 0.35f, 0.08f};
  const Color flame{1.f, 0.62f, 0.12f};
  const Color core{1.f, 0.9f, 0.45f};
  constexpr int kStones = 9;
  for (int i = 0; i < kStones; ++i) {
    const float a = kTau * static_cast<float>(i) / kStones;
    const float size = 0.15f + 0.04f * static_cast<float>(i % 3);
    // Resting on the ground, not sunk into it: the mesh's base is y = 0.
    Append(fire, Sphere(size, 8, 6, stone), {0.62f * std::cos(a), size, 0.62f * std::sin(a)},
           Quaternion::identity);
  }
  constexpr int kLogs = 4;
  for (int i = 0; i < kLogs; ++i) {
    // Logs lean in to meet over the centre, like a small teepee.
    const float yaw = 360.f * static_cast<float>(i) / kLogs + 20.f;
    // The lean applies first, about the log's own middle, then the yaw swings it round. The top
    // end comes to about y = 0.56, just past the centre.
    const Quaternion lean = Quaternion::Euler(0.f, yaw, 0.f) * Quaternion::Euler(0.f, 0.f, 55.f);
    const Vector3 out = Quaternion::Euler(0.f, yaw, 0.f) * Vector3{0.28f, 0.f, 0.f};
    Append(fire, Cylinder(0.07f, 0.9f, 8, log), out + Vector3{0.f, 0.3f, 0.f}, lean);
  }
  // The fire lights itself: embers and flames keep their colour whatever the sun does.
  Append(fire, Cylinder(0.36f, 0.06f, 12, ember), {0.f, 0.03f, 0.f}, Quaternion::identity, 0.8f);
  Append(fire, Cone(0.34f, 0.95f, 10, flame), {0.f, 0.05f, 0.f}, Quaternion::identity, 1.f);
  Append(fire, Cone(0.2f, 1.2f, 8, core), {0.05f, 0.05f, 0.03f}, Quaternion::Euler(0.f, 30.f, 4.f),
         1.f);
  Append(fire, Cone(0.16f, 0.7f, 8, flame), {-0.16f, 0.05f, 0.1f},
         Quaternion::Euler(-6.f, 0.f, 8.f), 1.f);
  return fire;
}

MeshData ProceduralMeshes::Mushroom() {
  MeshData mushroom;
  // The cylinder is centred, so half its height of 0.4 stands it on y = 0. The cap starts at 0.36
  // and swallows the stem's top.
  Append(mushroom, Cylinder(0.09f, 0.4f, 10, {0.93f, 0.9f, 0.82f}), {0.f, 0.2f, 0.f},
         Quaternion::identity);
  Append(mushroom, Cone(0.32f, 0.28f, 16, {0.78f, 0.16f, 0.12f}), {0.f, 0.36f, 0.f},
         Quaternion::identity);
  return mushroom;
}

MeshData ProceduralMeshes::ConiferTree() {
  MeshData tree;
  const Color bark{0.36f, 0.25f, 0.16f};
  Append(tree, Cone(0.3f, 5.6f, 7, bark), Vector3::zero, Quaternion::identity);
  // Four drooping star-shaped tiers, darker at the bottom where they shade each other.
  const Color needles[] = {
      {0.12f, 0.3f, 0.16f}, {0.14f, 0.35f, 0.18f}, {0.17f, 0.4f, 0.2f}, {0.2f, 0.45f, 0.22f}};
  const float radius[] = {2.3f, 1.9f, 1.45f, 0.95f};
  const float base[] = {1.3f, 2.5f, 3.7f, 4.9f};
  const float height[] = {2.4f, 2.2f, 2.f, 1.9f};
  for (int i = 0; i < 4; ++i) {
    // Each tier starts below the tip of the one under it, which hides the trunk between them. The
    // lowest rim hangs 0.6 below its base, to y = 0.7. Separate seeds keep the tiers from being
    // scaled copies of one another.
    Skirt(tree, {0.f, base[i], 0.f}, radius[i], height[i], 9, 0.25f * height[i], needles[i],
          static_cast<uint32_t>(i) + 1u);
  }
  return tree;
}

MeshData ProceduralMeshes::PineTree() {
  MeshData tree;
  const Color bark{0.5f, 0.3f, 0.2f};
  Append(tree, Cone(0.26f, 7.4f, 7, bark), Vector3::zero, Quaternion::identity);
  // A tall bare trunk under a flat, windswept crown.
  const Color needles[] = {{0.13f, 0.3f, 0.22f}, {0.16f, 0.34f, 0.24f}, {0.12f, 0.28f, 0.2f}};
  const Vector3 at[] = {{0.f, 6.3f, 0.f}, {0.8f, 5.8f, 0.3f}, {-0.6f, 6.9f, -0.2f}};
  const Vector3 size[] = {{2.f, 0.8f, 1.8f}, {1.3f, 0.6f, 1.2f}, {1.2f, 0.55f, 1.1f}};
  for (int i = 0; i < 3; ++i) {
    Lump(tree, at[i], size[i], needles[i], 0.18f, static_cast<uint32_t>(i) + 11u);
  }
  return tree;
}

MeshData ProceduralMeshes::BroadleafTree() {
  MeshData tree;
  const Color bark{0.42f, 0.3f, 0.19f};
  // The trunk's point ends at y = 5, the middle of the largest ball of leaves, and so stays
  // hidden.
  Append(tree, Cone(0.38f, 5.f, 8, bark), Vector3::zero, Quaternion::identity);
  // Boughs to the sides keep the silhouette from reading as a lollipop.
  Append(tree, Cylinder(0.13f, 2.f, 5, bark), {0.55f, 3.5f, 0.f},
         Quaternion::Euler(0.f, 0.f, -45.f));
  Append(tree, Cylinder(0.11f, 1.7f, 5, bark), {-0.45f, 3.8f, -0.2f},
         Quaternion::Euler(20.f, 0.f, 40.f));
  struct Ball {
    Vector3 at;
    float radius;
    Color color;
  };
  const Ball crown[] = {{{0.f, 5.f, 0.f}, 1.9f, {0.27f, 0.5f, 0.2f}},
                        {{1.3f, 4.4f, 0.5f}, 1.4f, {0.3f, 0.55f, 0.22f}},
                        {{-1.2f, 4.5f, -0.4f}, 1.5f, {0.25f, 0.47f, 0.19f}},
                        {{0.2f, 4.3f, -1.2f}, 1.3f, {0.29f, 0.52f, 0.21f}},
                        {{-0.3f, 6.1f, 0.3f}, 1.2f, {0.33f, 0.58f, 0.24f}}};
  uint32_t seed = 21u;
  for (const Ball& ball : crown) {
    Lump(tree, ball.at, Vector3::one * ball.radius, ball.color, 0.14f, seed++);
  }
  return tree;
}

MeshData ProceduralMeshes::BirchTree() {
  MeshData tree;
  MeshData trunk = Cone(0.2f, 6.6f, 7, {0.9f, 0.88f, 0.84f});
  // White bark with dark lenticels in bands.
  for (size_t i = 0; i < trunk.positions.size(); ++i) {
    const Vector3 p = trunk.positions[i];
    const int band = static_cast<int>(std::floor(p.y * 3.1f));
    if (Random01(band, static_cast<int>(std::floor(std::atan2(p.z, p.x) * 2.f)), 5u) > 0.78f) {
      trunk.colors[i] = {0.18f, 0.16f, 0.15f};
    }
  }
  Append(tree, trunk, Vector3::zero, Quaternion::identity);
  const Color leaves[] = {
      {0.45f, 0.62f, 0.24f}, {0.5f, 0.66f, 0.27f}, {0.42f, 0.58f, 0.22f}, {0.52f, 0.68f, 0.3f}};
  const Vector3 at[] = {
      {0.f, 4.2f, 0.f}, {0.4f, 5.2f, 0.2f}, {-0.3f, 3.5f, -0.3f}, {0.f, 6.1f, 0.f}};
  const Vector3 size[] = {
      {1.2f, 1.5f, 1.2f}, {1.f, 1.3f, 1.f}, {1.f, 1.1f, 0.9f}, {0.7f, 0.9f, 0.7f}};
  for (int i = 0; i < 4; ++i) {
    Lump(tree, at[i], size[i], leaves[i], 0.16f, static_cast<uint32_t>(i) + 31u);
  }
  return tree;
}

MeshData ProceduralMeshes::Rock() {
  // An icosphere cleaved by a few planes, so it breaks into flat faces like a real boulder,
  // then squashed to sit low and cut flat underneath.
  std::vector<Vector3> points;
  std::vector<Face> faces;
  Icosphere(2, points, faces);
  const Vector3 cuts[] = {{0.8f, 0.5f, 0.2f},   {-0.6f, 0.6f, 0.5f}, {0.1f, 0.7f, -0.8f},
                          {-0.7f, 0.1f, -0.6f}, {0.6f, -0.1f, 0.8f}, {0.2f, 1.f, 0.1f}};
  for (Vector3& p : points) {
    p = p * (1.f + 0.08f * std::sin(4.f * p.x + 1.f) * std::cos(3.f * p.z));
    for (const Vector3& cut : cuts) {
      const Vector3 n = cut.normalized();
      // Anything beyond a plane 0.78 from the middle is moved straight back onto it: a point 0.95
      // out along n moves in by 0.17. Points that land on the same plane make one flat face.
      const float over = Vector3::Dot(p, n) - 0.78f;
      if (over > 0.f) p = p - n * over;
    }
    // The floor comes before the squash, so the flat base is at -0.7 * 0.65 = -0.455 until the
    // stretch below.
    p = {p.x, std::max(p.y, -0.7f) * 0.65f, p.z};
  }
  // Stretched to fill exactly the box the boulders' colliders have always been sized from, so
  // the rocks stand in the way of the same paths.
  const Vector3 lowest{-0x1.b2a40ep-1f, -0x1.94fc46p-1f, -0x1.cf181cp-1f};
  const Vector3 highest{0x1.e0fd88p-1f, 0x1.63211ap-1f, 0x1.f406c8p-1f};
  Vector3 lo = points.front();
  Vector3 hi = lo;
  for (const Vector3& p : points) {
    lo = Vector3::Min(lo, p);
    hi = Vector3::Max(hi, p);
  }
  for (Vector3& p : points) {
    for (int axis = 0; axis < 3; ++axis) {
      const float t = (p[axis] - lo[axis]) / (hi[axis] - lo[axis]);
      // lowest + 1 * (highest - lowest) can miss `highest` by a rounding step, so the top end is
      // set outright and the rest is held to it by min.
      p[axis] = t >= 1.f
                    ? highest[axis]
                    : std::min(lowest[axis] + t * (highest[axis] - lowest[axis]), highest[axis]);
    }
  }
  MeshData rock;
  Facets(rock, points, faces, Vector3::zero, [](Vector3 centre, Vector3 normal, uint32_t face) {
    const float jitter = 0.9f + 0.18f * Random01(static_cast<int>(face), 1, 2u);
    const float below = normal.y < 0.f ? 0.75f : 1.f;
    Color c{0.52f * jitter * below, 0.5f * jitter * below, 0.47f * jitter * below};
    // Moss on the faces turned to the sky.
    if (normal.y > 0.75f && centre.y > 0.2f) c = Color::Lerp(c, {0.38f, 0.46f, 0.26f}, 0.55f);
    return c;
  });
  return rock;
}

MeshData ProceduralMeshes::StoneBlock() {
  // The unit cube's surface, its edges worn round and its faces knocked uneven, never
  // reaching outside the cube (the collider's box).
  std::vector<Vector3> points;
  std::vector<Face> faces;
  Icosphere(2, points, faces);
  for (size_t i = 0; i < points.size(); ++i) {
    const Vector3 d = points[i];
    const float m = std::max({std::abs(d.x), std::abs(d.y), std::abs(d.z)});
    // Dividing by the largest component puts the point on the unit cube: (0.6, 0.8, 0) becomes
    // (0.375, 0.5, 0). On a unit vector m is at least 0.57, so never zero.
    const Vector3 cube = d * (0.5f / m);
    const Vector3 round = d * 0.62f;
    // Mixing in some ball pulls a corner in from 0.5 to about 0.46 on each axis, but pushes a
    // face's middle out to 0.536. The clamp below flattens what still bulges past 0.5.
    Vector3 p = Vector3::Lerp(cube, round, 0.3f);
    p = p * (1.f - 0.07f * Random01(static_cast<int>(i), 3, 4u));
    points[i] = {std::clamp(p.x, -0.5f, 0.5f), std::clamp(p.y, -0.5f, 0.5f),
                 std::clamp(p.z, -0.5f, 0.5f)};
  }
  MeshData block;
  Facets(block, points, faces, Vector3::zero, [](Vector3, Vector3 normal, uint32_t face) {
    const float jitter = 0.85f + 0.2f * Random01(static_cast<int>(face), 7, 8u);
    const float below = normal.y < -0.5f ? 0.8f : 1.f;
    return Color{jitter * below, jitter * below * 0.98f, jitter * below * 0.95f};
  });
  return block;
}

MeshData ProceduralMeshes::GrassTuft() {
  MeshData tuft;
  constexpr int kBlades = 7;
  for (int i = 0; i < kBlades; ++i) {
    const float yaw = 360.f * static_cast<float>(i) / kBlades + 23.f * static_cast<float>(i % 3);
    const float lean = 12.f + 9.f * static_cast<float>(i % 3);
    const float height = 0.45f + 0.06f * static_cast<float>((i * 5) % 4);
    const Color color{0.3f + 0.03f * static_cast<float>(i % 3), 0.55f, 0.2f};
    // A cone's base is at the origin, so the blade tilts about its root. The tilt comes first,
    // then the yaw picks its direction.
    Append(tuft, Cone(0.045f, height, 3, color), {0.f, 0.f, 0.f},
           Quaternion::Euler(0.f, yaw, 0.f) * Quaternion::Euler(lean, 0.f, 0.f));
  }
  return tuft;
}

MeshData ProceduralMeshes::BigCat(float scale) {
  // One layout for the posed and the whole model, so they never drift apart.
  return PosedModels::BigCat(scale).Merged();
}

void ProceduralMeshes::Append(MeshData& into, const MeshData& part, Vector3 offset,
                              Quaternion rotation, float glow) {
  // Taken before any vertex goes in: it moves the part's indices past those already there. `part`
  // must not be `into` itself, or the loop would chase its own growth.
  const uint32_t base = static_cast<uint32_t>(into.positions.size());
  const bool glows = glow > 0.f || !part.glow.empty() || !into.glow.empty();
  // Glow is optional, but once present needs one entry per vertex. Earlier vertices are filled
  // with 0 here, before new positions are added and the count changes.
  if (glows) into.glow.resize(into.positions.size(), 0.f);
  const bool coated = !part.uvs.empty() || !into.uvs.empty();
  if (coated) into.uvs.resize(into.positions.size(), MeshData::kNoCoat);
  for (size_t i = 0; i < part.positions.size(); ++i) {
    into.positions.push_back(rotation * part.positions[i] + offset);
    into.normals.push_back(rotation * part.normals[i]);
    into.colors.push_back(part.colors[i]);
    // A part's own glow wins; the argument counts only for parts without one.
    if (glows) into.glow.push_back(part.glow.empty() ? glow : part.GlowAt(i));
    if (coated) into.uvs.push_back(part.UvAt(i));
  }
  for (uint32_t index : part.indices) into.indices.push_back(base + index);
}

}  // namespace world

namespace world {

engine::Color TextureImage::At(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) return engine::Color::clear;
  // Rows follow one another at four bytes a pixel: with width 128, x 3 and y 2 start at (2 * 128 +
  // 3) * 4 = 1036.
  const uint8_t* p = &rgba[static_cast<size_t>((y * width + x) * 4)];
  return {p[0] / 255.f, p[1] / 255.f, p[2] / 255.f, p[3] / 255.f};
}

namespace {

TextureImage PaintGroundDetail() {
  // Value noise in three octaves that wrap at the edge, with a few dark pebbles, so one tile
  // repeats across the ground without a seam.
  constexpr int kSize = 128;
  auto lattice = [](int x, int y, int period, uint32_t seed) {
    // C++ keeps the sign in %, so a second step brings -1 back to 7 for a period of 8; 8 itself
    // becomes 0, which makes the edges meet.
    x = ((x % period) + period) % period;
    y = ((y % period) + period) % period;
    uint32_t h = static_cast<uint32_t>(x) * 73856093u ^ static_cast<uint32_t>(y) * 19349663u ^
                 seed * 83492791u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return static_cast<float>(h & 0xffffu) / 65535.f;
  };
  auto noise = [&](float x, float y, int period, uint32_t seed) {
    const int x0 = static_cast<int>(std::floor(x));
    const int y0 = static_cast<int>(std::floor(y));
    float fx = x - static_cast<float>(x0);
    float fy = y - static_cast<float>(y0);
    // Smoothing the fractions makes the slope zero at lattice lines, so no creases show along the
    // grid.
    fx = fx * fx * (3.f - 2.f * fx);
    fy = fy * fy * (3.f - 2.f * fy);
    const float a = lattice(x0, y0, period, seed);
    const float b = lattice(x0 + 1, y0, period, seed);
    const float c = lattice(x0, y0 + 1, period, seed);
    const float d = lattice(x0 + 1, y0 + 1, period, seed);
    return (a + (b - a) * fx) + ((c + (d - c) * fx) - (a + (b - a) * fx)) * fy;
  };
  TextureImage image;
  image.width = kSize;
  image.height = kSize;
  image.rgba.resize(static_cast<size_t>(kSize * kSize * 4));
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      float value = 0.f;
      float weight = 0.5f;
      for (int octave = 0; octave < 3; ++octave) {
        // 8, 16 and 32 cells across the tile, or 16, 8 and 4 pixels a cell. Whole numbers of cells
        // are what let the noise wrap.
        const int period = 8 << octave;
        const float scale = static_cast<float>(period) / kSize;
        value += weight * noise(x * scale, y * scale, period, static_cast<uint32_t>(octave));
        weight *= 0.5f;
      }
      // The weights add up to 0.5 + 0.25 + 0.125 = 0.875, so this brings the sum back to 0 to 1.
      value /= 0.875f;
      const float pebble = lattice(x, y, kSize, 9u) > 0.985f ? -0.25f : 0.f;
      // Noise alone stays within 0.05 to 0.95; a pebble can take it down to -0.2, hence the clamp.
      const float shade = std::clamp(0.5f + (value - 0.5f) * 0.9f + pebble, 0.f, 1.f);
      const auto byte = static_cast<uint8_t>(std::lround(shade * 255.f));
      uint8_t* p = &image.rgba[static_cast<size_t>((y * kSize + x) * 4)];
      p[0] = p[1] = p[2] = byte;
      p[3] = 255;
    }
  }
  return image;
}

}  // namespace

const TextureImage& ProceduralMeshes::GroundDetail() {
  static const TextureImage image = PaintGroundDetail();
  return image;
}

MeshData ProceduralMeshes::Firefly() {
  MeshData mesh = Sphere(0.08f, 8, 6, {0.85f, 1.f, 0.45f});
  mesh.glow.assign(mesh.positions.size(), 1.f);
  return mesh;
}

MeshData ProceduralMeshes::Butterfly(Color color) {
  MeshData mesh;
  const Color body{0.15f, 0.12f, 0.1f};
  Append(mesh, Box({0.045f, 0.045f, 0.27f}, body), Vector3::zero, Quaternion::identity);
  // Each side: a larger fore wing and a smaller hind wing, raised 25 degrees.
  for (const float side : {-1.f, 1.f}) {
    const Quaternion raised = Quaternion::Euler(0.f, 0.f, side * 25.f);
    // The offset is turned with the wing, so it hinges at the body: the inner edge is at 0.135 -
    // 0.12 = 0.015, inside the body's half width of 0.0225.
    Append(mesh, Box({0.24f, 0.008f, 0.18f}, color), raised * Vector3{side * 0.135f, 0.f, 0.045f},
           raised);
    Append(mesh, Box({0.165f, 0.008f, 0.12f}, {color.r * 0.85f, color.g * 0.85f, color.b * 0.85f}),
           raised * Vector3{side * 0.1f, 0.f, -0.1f}, raised);
  }
  return mesh;
}

}  // namespace world
