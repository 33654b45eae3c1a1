/*
 * Chooses where trees, rocks and grass stand by drawing random points in a square, rejecting those
 * that fail the tests for water, slope and clearance, and stopping when a count is met or the
 * attempts run out. Trees go first, then rocks, then grass, all from one random stream, so a
 * change to an earlier pass also moves what later passes place. Trees and rocks share one spacing
 * grid; grass neither reads nor fills it. The result is plain data, and no scene object is made
 * here.
 */
#include "world/scenes/prop_scatter.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "engine/math/quaternion.h"
#include "engine/math/random.h"
#include "world/layout/world_layout.h"
#include "world/meshes/procedural_meshes.h"
#include "world/scenes/game_play_scene.h"
#include "world/terrain/landscape.h"
#include "world/terrain/value_noise.h"

namespace world {
namespace {

using engine::Vector2;
using Kind = PropScatter::Kind;

// Bounds the work of a pass: a count of 100 gets at most 4000 draws, so crowded ground ends with
// fewer props instead of an endless loop.
constexpr int kAttemptsPerProp = 40;
constexpr float kTreeSteepest = 0.6f;   // rise per unit
constexpr float kRockSteepest = 1.2f;   // rise per unit
constexpr float kGrassSteepest = 0.5f;  // rise per unit
constexpr float kCaveDepth = 16.f;      // how far a cave runs in behind its mouth, world units

float Smooth(float edge0, float edge1, float x) {
  const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.f, 1.f);
  return t * t * (3.f - 2.f * t);
}

/// Solid props already placed, bucketed so a spacing check looks at a few neighbours only.
class Occupancy {
 public:
  explicit Occupancy(float cell) : cell_(cell) {}

  bool Free(Vector2 p, float spacing) const {
    const int cx = Cell(p.x);
    const int cz = Cell(p.y);
    // Rounding up keeps any point within spacing inside the searched block. With cells of 8 and a
    // spacing of 6, reach is 1 and nine cells are searched.
    const int reach = static_cast<int>(std::ceil(spacing / cell_));
    for (int dz = -reach; dz <= reach; ++dz) {
      for (int dx = -reach; dx <= reach; ++dx) {
        auto it = cells_.find(Key(cx + dx, cz + dz));
        if (it == cells_.end()) continue;
        for (Vector2 q : it->second) {
          if ((p - q).sqrMagnitude() < spacing * spacing) return false;
        }
      }
    }
    return true;
  }
  void Add(Vector2 p) { cells_[Key(Cell(p.x), Cell(p.y))].push_back(p); }

 private:
  // Floor rather than a bare cast: -3 / 8 must land in cell -1, while truncation would fold both
  // sides of zero into cell 0.
  int Cell(float v) const { return static_cast<int>(std::floor(v / cell_)); }
  // Puts x in the upper 32 bits and z in the lower. Without the step through uint32_t a negative z
  // would sign-extend over x's half.
  static int64_t Key(int x, int z) {
    return (static_cast<int64_t>(x) << 32) ^ static_cast<int64_t>(static_cast<uint32_t>(z));
  }

  float cell_;
  std::unordered_map<int64_t, std::vector<Vector2>> cells_;
};

struct Keep {
  Vector2 centre;
  float radius;
};

/// The places props stay away from.
std::vector<Keep> KeepClear(const WorldLayout& layout) {
  const float c = layout.props.clearance;
  std::vector<Keep> keep;
  for (const auto& p : layout.spawnPoints)
    keep.push_back({p.position, layout.props.spawnClearance});
  for (const auto& cave : layout.caves) {
    // The mouth and the length of the cave behind it.
    const engine::Vector3 inward =
        engine::Quaternion::Euler(0.f, cave.facing, 0.f) * engine::Vector3{0.f, 0.f, -1.f};
    keep.push_back({cave.position, c});
    // A second circle, centred 8 units in with radius c + 8, covers the 16-unit run behind the
    // mouth.
    keep.push_back(
        {cave.position + Vector2{inward.x, inward.z} * (kCaveDepth * 0.5f), c + kCaveDepth * 0.5f});
  }
  for (const auto& q : layout.questPlaces) keep.push_back({q.position, c});
  for (const auto& m : layout.mushrooms) keep.push_back({m, c});
  for (const auto& creature : layout.creatures) keep.push_back({creature.position, c});
  for (const auto& member : layout.familyMembers) keep.push_back({member.position, c});
  for (const auto& parent : layout.parents) keep.push_back({parent, c});
  keep.push_back({layout.home, c});
  return keep;
}

bool OnAPath(const WorldLayout& layout, Vector2 p) {
  return std::any_of(layout.paths.begin(), layout.paths.end(), [&](const auto& path) {
    return Landscape::DistanceToCourse(path.points, p) < path.width * 0.5f + 2.f;
  });
}

}  // namespace

std::string_view PropScatter::MeshId(Kind kind) {
  switch (kind) {
    case Kind::kConifer:
      return mesh_ids::kTreeConifer;
    case Kind::kBroadleaf:
      return mesh_ids::kTreeBroadleaf;
    case Kind::kRock:
      return mesh_ids::kRock;
    case Kind::kGrass:
      return mesh_ids::kGrassTuft;
  }
  // Reached only by a value outside the enum, as the cases cover all four kinds.
  return mesh_ids::kRock;
}

std::vector<PropScatter::Prop> PropScatter::Scatter(const WorldLayout& layout,
                                                    const Landscape& landscape) {
  std::vector<Prop> props;
  const uint32_t seed = layout.landscape.seed;
  engine::Random random(static_cast<uint64_t>(seed) * 0x9e3779b97f4a7c15ull + 17u);
  // Woods grow in patches: a slow noise says how thick they are at each point.
  const ValueNoise woods(seed ^ 0x5eedf00du);
  const std::vector<Keep> keep = KeepClear(layout);
  const float half = layout.innerHalfSize() - 4.f;
  const float dryFrom = kWaterLevel + Landscape::kBeachRise + 0.5f;
  Occupancy solids(8.f);

  // Solid props pass +2 to widen the circles, grass -4 to grow some way into them. The max
  // matters: a radius of 3 less 4 is -1, whose square would still bar points within one unit.
  auto clear = [&](Vector2 p, float extra) {
    return std::none_of(keep.begin(), keep.end(), [&](const Keep& k) {
      const float r = std::max(k.radius + extra, 0.f);
      return (p - k.centre).sqrMagnitude() < r * r;
    });
  };
  auto scatter = [&](int count, auto&& accept) {
    int placed = 0;
    for (int attempt = 0; attempt < count * kAttemptsPerProp && placed < count; ++attempt) {
      // Braces fix the order of the two draws, x before z, which a repeatable scatter depends on.
      const Vector2 p{random.Range(-half, half), random.Range(-half, half)};
      const float chance = random.Value();
      const float ground = landscape.Height(p.x, p.y);
      if (ground < dryFrom || landscape.WaterDistance(p.x, p.y) < 4.f) continue;
      if (accept(p, ground, chance)) ++placed;
    }
  };

  scatter(layout.props.trees, [&](Vector2 p, float ground, float chance) {
    const float thickness = Smooth(0.42f, 0.62f, woods.Fbm(p.x / 220.f, p.y / 220.f, 3));
    // Open ground still passes 8% of draws, full woods pass all, and a thickness of 0.5 passes
    // 54%.
    if (chance > 0.08f + 0.92f * thickness) return false;
    if (landscape.Slope(p.x, p.y) > kTreeSteepest || !clear(p, 2.f) || OnAPath(layout, p) ||
        !solids.Free(p, kTreeSpacing)) {
      return false;
    }
    // Conifers take the high ground, broadleaves the low; the two mix on the slopes between.
    const float highland = Smooth(16.f, 40.f, ground);
    // At a height of 28, highland is 0.5 and the two kinds are equally likely.
    const Kind kind = random.Value() < highland ? Kind::kConifer : Kind::kBroadleaf;
    solids.Add(p);
    // Sunk a little so the trunk never floats on a slope.
    props.push_back(
        {kind, {p.x, ground - 0.3f, p.y}, random.Range(0.f, 360.f), random.Range(0.8f, 1.3f)});
    return true;
  });
  scatter(layout.props.rocks, [&](Vector2 p, float ground, float chance) {
    const float slope = landscape.Slope(p.x, p.y);
    // Rocks crop out of steep and high ground more than out of the meadows.
    if (chance > 0.25f + 0.75f * std::max(Smooth(0.2f, 0.6f, slope), Smooth(20.f, 60.f, ground))) {
      return false;
    }
    // The grid already holds the trees, so a rock keeps 4 units from them as well as from other
    // rocks.
    if (slope > kRockSteepest || !clear(p, 2.f) || OnAPath(layout, p) ||
        !solids.Free(p, kRockSpacing)) {
      return false;
    }
    solids.Add(p);
    const float scale = random.Range(0.7f, 2.2f);
    // Sinks with size: a rock of scale 2 goes 0.3 into the ground.
    props.push_back(
        {Kind::kRock, {p.x, ground - 0.15f * scale, p.y}, random.Range(0.f, 360.f), scale});
    return true;
  });
  scatter(layout.props.grass, [&](Vector2 p, float ground, float) {
    if (landscape.Slope(p.x, p.y) > kGrassSteepest || ground > 55.f || !clear(p, -4.f)) {
      return false;
    }
    props.push_back({Kind::kGrass,
                     {p.x, ground - 0.05f, p.y},
                     random.Range(0.f, 360.f),
                     random.Range(0.8f, 1.4f)});
    return true;
  });
  return props;
}

}  // namespace world
