// Creatures lofted along a skeleton: each bone chain (spine, neck and head, a leg, the tail) is a
// tube of elliptical rings, closed at both ends by a point, with normals averaged over the
// faces round each vertex so the low-poly body shades smooth.

#include "world/meshes/creature_models.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <numbers>

namespace world {
namespace {

using engine::Color;
using engine::Vector2;
using engine::Vector3;
using game::Constants;

// Turns a creature's measures and coat colours into posed mesh parts and a painted texture. Build
// picks Fish, Bird or Quadruped by rig; each of these places rings for its parts and hands them to
// Loft, which appends the geometry, and Build then scales the result. PaintCoat fills the texture
// in the same three bands that CoatUv reads, so the two must change together. The tables of kinds,
// boss looks and coats are built on first use, each from the one before, and are not changed
// afterwards, so pointers and views into them stay valid.
constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kDeg = kPi / 180.f;

/// One cross-section of a tube: an ellipse `side` wide (half) and `up` tall (half) about
/// `centre`, read at `u` along its coat region.
struct Ring {
  Vector3 centre;
  float side = 0.f;
  float up = 0.f;
  float u = 0.f;
};

/// Where a tube reads its coat: rows of the coat texture, or none (its own vertex colour).
enum class Region { kBody, kLegs, kTail, kNone };

// Maps u and v within a region to the middle of a texel. The body takes the upper half of the
// rows, legs the third quarter and tails the last. In a texture 64 rows high, legs start at row 32
// with 16 rows, so v 1 gives (32 + 0.5 + 15) / 64, the middle of row 47. Values outside 0 to 1 are
// clamped, which callers rely on: a leg's top ring passes u -0.15.
Vector2 CoatUv(Region region, float u, float v) {
  if (region == Region::kNone) return MeshData::kNoCoat;
  const float h = static_cast<float>(CreatureModels::kCoatHeight);
  const float w = static_cast<float>(CreatureModels::kCoatWidth);
  const float top =
      region == Region::kBody ? 0.f : (region == Region::kLegs ? h * 0.5f : h * 0.75f);
  const float rows = region == Region::kBody ? h * 0.5f : h * 0.25f;
  // Half a texel in from each region's edge, so filtering never reads the next region.
  return {(0.5f + std::clamp(u, 0.f, 1.f) * (w - 1.f)) / w,
          (top + 0.5f + std::clamp(v, 0.f, 1.f) * (rows - 1.f)) / h};
}

/// Appends a closed tube through `rings`; the first and the last are its end points (their
/// radii are not used). `upHint` says which way a ring's `up` radius points where the tube
/// allows it. Coat rows run from the ring's top (v 0) round both sides to its bottom (v 1), so
/// the texture has no seam.
void Loft(MeshData& mesh, const std::vector<Ring>& rings, int sides, Vector3 upHint, Region region,
          Color color) {
  const size_t n = rings.size();
  // Two end points and at least one ring between them are needed, and three sides to enclose
  // anything. Less than that adds nothing and leaves the mesh untouched.
  if (n < 3 || sides < 3) return;
  // Indices count from the start of the whole mesh, so one mesh can take several tubes in a row,
  // as a head does with its skull, ears, eyes and horns.
  const uint32_t first = static_cast<uint32_t>(mesh.positions.size());
  // Keeps uvs in step with positions, in case the mesh already holds vertices that were added
  // without any.
  mesh.uvs.resize(first, MeshData::kNoCoat);
  // Adds to all four arrays together so they stay the same length. The normal starts at zero
  // because the faces are summed into it further down.
  auto add = [&](Vector3 p, Vector2 uv) {
    mesh.positions.push_back(p);
    mesh.normals.push_back(Vector3::zero);
    mesh.colors.push_back(color);
    mesh.uvs.push_back(uv);
  };
  add(rings.front().centre, CoatUv(region, rings.front().u, 0.5f));
  for (size_t i = 1; i + 1 < n; ++i) {
    // The tube's direction at a ring runs from the ring before to the ring after, so a bend is
    // shared between the two sides of a joint instead of creasing at it.
    const Vector3 along = (rings[i + 1].centre - rings[i - 1].centre).normalized();
    Vector3 side = Vector3::Cross(upHint, along);
    // The hint gives no sideways direction when it runs parallel to the tube. Forward is tried
    // next, then up, because a caller such as Leg hints forward itself and then the first fallback
    // would fail in the same way.
    if (side.sqrMagnitude() < 1e-6f) side = Vector3::Cross(Vector3::forward, along);
    if (side.sqrMagnitude() < 1e-6f) side = Vector3::Cross(Vector3::up, along);
    side = side.normalized();
    // Recomputed from along and side so that the ring is square to the tube even when the hint
    // leans. For a spine running along +Z with an up hint, side is +X and up is +Y.
    const Vector3 up = Vector3::Cross(along, side).normalized();
    for (int j = 0; j < sides; ++j) {
      // The angle starts at the ring's top. The v passed below depends only on its cosine, so left
      // and right read the same texels: a quarter turn either way gives v 0.5, a half turn gives v
      // 1.
      const float a = 2.f * kPi * static_cast<float>(j) / static_cast<float>(sides);
      const Vector3 offset =
          up * (std::cos(a) * rings[i].up) + side * (std::sin(a) * rings[i].side);
      add(rings[i].centre + offset, CoatUv(region, rings[i].u, 0.5f - 0.5f * std::cos(a)));
    }
  }
  add(rings.back().centre, CoatUv(region, rings.back().u, 0.5f));
  const uint32_t s = static_cast<uint32_t>(sides);
  // The end points are single vertices, so only n - 2 rings have sides. The nine rings of Body at
  // ten sides make 7 * 10 + 2 = 72 vertices and 2 * 10 + 6 * 10 * 2 = 140 triangles.
  const uint32_t ringCount = static_cast<uint32_t>(n - 2);
  const uint32_t last = first + 1 + ringCount * s;
  // Index of vertex j on an inner ring, counted from 0. The remainder wraps j + 1 back to the
  // first vertex, which closes the tube without a doubled column of vertices.
  auto at = [&](uint32_t ring, uint32_t j) { return first + 1 + ring * s + (j % s); };
  const size_t firstIndex = mesh.indices.size();
  for (uint32_t j = 0; j < s; ++j) {
    // The two end fans run in opposite directions round the ring, because they are seen from
    // opposite ends. This keeps their winding in line with the side faces, which the single sign
    // taken below depends on.
    mesh.indices.insert(mesh.indices.end(), {first, at(0, j + 1), at(0, j)});
    mesh.indices.insert(mesh.indices.end(), {last, at(ringCount - 1, j), at(ringCount - 1, j + 1)});
  }
  for (uint32_t r = 0; r + 1 < ringCount; ++r) {
    for (uint32_t j = 0; j < s; ++j) {
      // Two triangles for each quad between neighbouring rings, split along the same diagonal
      // throughout.
      mesh.indices.insert(mesh.indices.end(), {at(r, j), at(r, j + 1), at(r + 1, j + 1)});
      mesh.indices.insert(mesh.indices.end(), {at(r, j), at(r + 1, j + 1), at(r + 1, j)});
    }
  }
  // Smooth normals: each face's normal, weighted by its area, summed at its corners.
  for (size_t k = firstIndex; k < mesh.indices.size(); k += 3) {
    const uint32_t a = mesh.indices[k];
    const uint32_t b = mesh.indices[k + 1];
    const uint32_t c = mesh.indices[k + 2];
    // Left unnormalised on purpose: the length of the cross product is twice the triangle's area,
    // and that is what weights the sum. Only this tube's indices are walked, so the finished
    // normals of earlier tubes are not added to.
    const Vector3 face = Vector3::Cross(mesh.positions[b] - mesh.positions[a],
                                        mesh.positions[c] - mesh.positions[a]);
    mesh.normals[a] += face;
    mesh.normals[b] += face;
    mesh.normals[c] += face;
  }
  // The winding above faces one way for every tube; outward is away from a ring's centre.
  const Vector3 probe = mesh.positions[at(0, 0)] - rings[1].centre;
  // One vertex decides for the whole tube, since the frame of side, up and along has the same
  // handedness at each ring. The sign is applied to the normals only; the order of the indices
  // stays as written.
  const float outward = Vector3::Dot(mesh.normals[at(0, 0)], probe) < 0.f ? -1.f : 1.f;
  for (uint32_t i = first; i < static_cast<uint32_t>(mesh.positions.size()); ++i) {
    const Vector3 normal = mesh.normals[i] * outward;
    // A vertex whose faces have no area, or cancel out, has no direction to normalise, so it gets
    // a plain upward normal.
    mesh.normals[i] = normal.sqrMagnitude() > 0.f ? normal.normalized() : Vector3::up;
  }
}

/// A small closed blob (an eye, a claw, a pincer) of `radius` about `centre`, stretched by
/// `length` along `along`.
void Blob(MeshData& mesh, Vector3 centre, Vector3 along, float radius, float length, Color color,
          int sides = 5) {
  // Half the length, so the end points lie at centre - d and centre + d and the blob measures
  // `length` from tip to tip. The widest ring sits a little past the middle, at 0.2 of d.
  const Vector3 d = along.normalized() * (length * 0.5f);
  Loft(mesh,
       {{centre - d, 0.f, 0.f, 0.f},
        {centre - d * 0.55f, radius * 0.8f, radius * 0.8f, 0.f},
        {centre + d * 0.2f, radius, radius, 0.f},
        {centre + d * 0.7f, radius * 0.7f, radius * 0.7f, 0.f},
        {centre + d, 0.f, 0.f, 0.f}},
       sides, Vector3::up, Region::kNone, color);
}

/// A tapering tube along a path (horns, antlers, antennae, tines).
void Tube(MeshData& mesh, const std::vector<Vector3>& path, float root, float tip, Color color,
          Region region = Region::kNone, int sides = 5) {
  std::vector<Ring> rings;
  // The path needs at least two points, because both ends take their direction from a neighbour.
  // The closing point is set one root radius behind the start, which sinks the base into whatever
  // the tube grows from.
  const Vector3 back = path[0] - (path[1] - path[0]).normalized() * root;
  rings.push_back({back, 0.f, 0.f, 0.f});
  for (size_t i = 0; i < path.size(); ++i) {
    // Divided by the number of points, not by one less, so the last point has not quite reached
    // the tip radius. With five points it stands at t 0.8: a horn going from 0.3 to 0.05 is still
    // 0.1 thick there, and the end point beyond it closes the tube at u 1.
    const float t = static_cast<float>(i) / static_cast<float>(path.size());
    const float r = root + (tip - root) * t;
    rings.push_back({path[i], r, r, t});
  }
  rings.push_back(
      {path.back() + (path.back() - path[path.size() - 2]).normalized() * tip, 0.f, 0.f, 1.f});
  Loft(mesh, rings, sides, Vector3::up, region, color);
}

// The forward vector at 30 degrees becomes (0, 0.5, 0.87). A vector pointing back moves the other
// way in height, which is why Tail negates its angles.
Vector3 Rotated(Vector3 v, float pitchDegrees) {
  // About +X: positive tips +Z towards +Y.
  const float c = std::cos(pitchDegrees * kDeg);
  const float s = std::sin(pitchDegrees * kDeg);
  return {v.x, v.y * c + v.z * s, v.z * c - v.y * s};
}

Color Mix(Color a, Color b, float t) { return Color::Lerp(a, b, t); }

const Color kHorn{0.78f, 0.72f, 0.6f};
const Color kDarkHorn{0.22f, 0.19f, 0.16f};
const Color kEye{0.05f, 0.04f, 0.03f};
const Color kClaw{0.15f, 0.13f, 0.12f};

// [SECTION] The skeleton's measures, derived once per build.

struct Skeleton {
  // A reference, not a copy, so the description has to outlive the skeleton. Quadruped meets this
  // by holding both for the same call.
  const CreatureDescription& d;
  float bodyY;  // the spine's height over the feet
  float halfBody;
  Vector3 shoulder;   // where the neck leaves the chest
  Vector3 headBase;   // where the neck meets the skull
  Vector3 headAlong;  // the skull's forward
  float zMin;         // the rump's back end, coat u = 0
  float zMax;         // the nose, coat u = 1

  // The order matters, since each measure builds on earlier ones: spine height, shoulder, head
  // base, skull direction, then the ends of the coat. The girths act as radii. A Bee's legs are
  // 0.175 long but its rump needs 1.05 * 0.196 * 1 = 0.206, so the spine is raised to 0.206. The
  // skull is pitched down by 0.6 of the neck's raise, held between 5 and 50 degrees: a neck at 55
  // gives 33 degrees down.
  explicit Skeleton(const CreatureDescription& desc) : d(desc) {
    // The belly never drops below the feet, however short the legs.
    bodyY = std::max(d.legLength, 1.05f * std::max(d.chestGirth, d.rumpGirth) * d.depth);
    halfBody = d.bodyLength * 0.5f;
    shoulder = {0.f, bodyY + 0.3f * d.chestGirth * d.depth, halfBody + 0.1f * d.chestGirth};
    const Vector3 neck = Rotated(Vector3::forward, d.neckRaise);
    headBase = shoulder + neck * d.neckLength;
    // The skull points forward and a little down, less so the more the neck is raised.
    headAlong = Rotated(Vector3::forward, -std::clamp(d.neckRaise * 0.6f, 5.f, 50.f)).normalized();
    // These two are the z of the first point in Body and the last point in Head, so u runs from
    // exactly 0 at the rump to exactly 1 at the nose. If either end point moves, its measure here
    // has to move with it.
    zMin = -halfBody - 0.85f * d.rumpGirth;
    zMax = (headBase + headAlong * (d.headLength + d.muzzleLength)).z;
  }
  // The floor on the length avoids a division by zero for a creature with no extent. The result is
  // not clamped here; CoatUv does that.
  float U(float z) const { return (z - zMin) / std::max(zMax - zMin, 1e-3f); }
  // Takes u from the ring's z over the whole animal. Body and Head therefore read the same column
  // of the coat where they overlap, and the pattern runs on across the join.
  Ring At(Vector3 c, float side, float up) const { return {c, side, up, U(c.z)}; }
};

// Lofts from the rump forwards to a point inside the base of the neck. The neck tube in Head
// starts inside the chest in turn, and this overlap covers the join when the head turns about the
// shoulder.
MeshData Body(const Skeleton& k) {
  const CreatureDescription& d = k.d;
  const float y = k.bodyY;
  const float rg = d.rumpGirth;
  const float cg = d.chestGirth;
  const float wg = d.waistGirth;
  const float hb = k.halfBody;
  const float dp = d.depth;
  // The belly tucks up at the waist, so the back stays level while the underline rises.
  const float tuck = std::max(cg - wg, 0.f) * dp * 0.6f;
  MeshData mesh;
  // Half of the tuck is added to the waist's centre. For Cat that is 0.024: the underline then
  // rises about 0.10 from chest to waist while the back dips only about 0.06. Without it both
  // would move by 0.08.
  Loft(mesh,
       {k.At({0.f, y + 0.1f * rg, k.zMin}, 0.f, 0.f),
        k.At({0.f, y + 0.08f * rg, -hb - 0.6f * rg}, 0.72f * rg, 0.72f * rg * dp),
        k.At({0.f, y + 0.04f * rg, -hb - 0.1f * rg}, 0.97f * rg, rg * dp),
        k.At({0.f, y + 0.02f * rg, -hb * 0.55f}, 0.5f * (rg + wg), 0.5f * (rg + wg) * dp),
        k.At({0.f, y + tuck * 0.5f, 0.f}, wg, wg * dp), k.At({0.f, y, hb * 0.5f}, cg, cg * dp),
        k.At({0.f, y + 0.05f * cg, hb}, 0.92f * cg, 0.95f * cg * dp),
        k.At({0.f, y + 0.15f * cg, hb + 0.55f * cg}, 0.6f * cg, 0.6f * cg * dp),
        k.At({0.f, y + 0.2f * cg, hb + 0.85f * cg}, 0.f, 0.f)},
       10, Vector3::up, Region::kBody, Color::white);
  return mesh;
}

// Adds to the head's own mesh, so the headgear turns with the head and counts towards its height
// in Quadruped. The sizes mix two scales: `g`, the skull's radius, sets thickness, and `s` sets
// length.
void Headgear(MeshData& mesh, const Skeleton& k) {
  const CreatureDescription& d = k.d;
  const float g = d.headGirth;
  const float s = d.headgearSize;
  const Vector3 crown =
      k.headBase + k.headAlong * (0.3f * d.headLength) + Vector3{0.f, 0.75f * g, 0.f};
  for (float side : {-1.f, 1.f}) {
    // At 0.75 g up and 0.45 g out, the root lies about 0.87 g from the skull's axis, just under
    // its radius of g. The base is therefore buried and shows no gap.
    const Vector3 root = crown + Vector3{side * 0.45f * g, 0.f, 0.f};
    switch (d.headgear) {
      case Headgear::kHorns: {
        // Out to the side, then up and forward at the tips.
        std::vector<Vector3> path;
        for (int i = 0; i <= 4; ++i) {
          // At t 0 the path stands 0.2 s out and 0.1 s up; at t 1 it is 0.8 s out, 0.7 s up and
          // 0.1 s forward. The t * (1 - t) term is zero at both ends and pulls only the middle
          // back.
          const float t = static_cast<float>(i) / 4.f;
          path.push_back(root + Vector3{side * s * (0.2f + 0.6f * t), s * (0.1f + 0.6f * t * t),
                                        s * (0.1f * t - 0.25f * t * (1.f - t))});
        }
        Tube(mesh, path, 0.3f * g, 0.05f * g, kDarkHorn);
        break;
      }
      case Headgear::kCurledHorns: {
        // Swept back over the neck and curving down.
        std::vector<Vector3> path;
        for (int i = 0; i <= 5; ++i) {
          // Follows a circle of radius 0.45 s whose centre lies behind the root. The full 200
          // degrees goes past the half turn, so the tip ends 0.87 s behind the root and 0.15 s
          // below it.
          const float a = static_cast<float>(i) / 5.f * 200.f * kDeg;
          path.push_back(root + Vector3{side * s * 0.25f * static_cast<float>(i) / 5.f,
                                        s * 0.45f * std::sin(a), -s * 0.45f * (1.f - std::cos(a))});
        }
        Tube(mesh, path, 0.28f * g, 0.07f * g, kHorn);
        break;
      }
      case Headgear::kAntlers: {
        // A beam up, out and back, with two tines forward off it.
        std::vector<Vector3> beam;
        for (int i = 0; i <= 4; ++i) {
          const float t = static_cast<float>(i) / 4.f;
          beam.push_back(root + Vector3{side * s * 0.45f * t, s * t, -s * 0.25f * t * t});
        }
        Tube(mesh, beam, 0.12f * g, 0.05f * g, kHorn, Region::kNone, 4);
        for (float at : {0.35f, 0.7f}) {
          // The beam's formula again, at the tine's own t, so that the tine grows out of the beam.
          // A change to the beam's curve has to be made here as well.
          const Vector3 base = root + Vector3{side * s * 0.45f * at, s * at, -s * 0.25f * at * at};
          Tube(mesh, {base, base + Vector3{side * 0.05f * s, 0.25f * s, 0.2f * s}}, 0.07f * g,
               0.03f * g, kHorn, Region::kNone, 4);
        }
        break;
      }
      case Headgear::kAntennae: {
        // Not normalised, so the feelers come out longer than `s`. With a skull pitched 5 degrees
        // down the vector is about 1.35 long.
        const Vector3 tipDir = k.headAlong + Vector3{side * 0.4f, 0.9f, 0.f};
        Tube(mesh,
             {root, root + tipDir * (0.5f * s),
              root + tipDir * s + Vector3{side * 0.1f * s, -0.1f * s, 0.f}},
             0.08f * g, 0.04f * g, kClaw, Region::kNone, 4);
        break;
      }
      case Headgear::kNoseHorn:
        // The loop runs once for each side, but this horn sits on the centre line, so it is built
        // on one pass only.
        if (side > 0.f) {
          // One horn off the snout, curving up.
          const Vector3 snout = k.headBase + k.headAlong * (d.headLength + 0.5f * d.muzzleLength);
          Tube(mesh,
               {snout, snout + k.headAlong * (0.4f * s) + Vector3{0.f, 0.25f * s, 0.f},
                snout + k.headAlong * (0.6f * s) + Vector3{0.f, 0.8f * s, 0.f}},
               0.35f * g, 0.06f * g, kDarkHorn);
        }
        break;
      case Headgear::kNone:
        break;
    }
  }
}

// Neck, skull and muzzle share one mesh with the mane, ears, eyes and headgear, because they all
// move together about the shoulder. Parts that need their own colour use Region::kNone, while the
// ears take the body coat at their own z.
MeshData Head(const Skeleton& k) {
  const CreatureDescription& d = k.d;
  const Vector3 neck = Rotated(Vector3::forward, d.neckRaise);
  const Vector3 h = k.headBase;
  const Vector3 a = k.headAlong;
  const float g = d.headGirth;
  const float mg = d.muzzleGirth;
  const float cg = d.chestGirth;
  // Added in growing amounts along the skull, 0.4 of it at the brow and 1.2 of it at the nose, so
  // the profile slopes down. It has no z part, which keeps the nose at zMax.
  const Vector3 low{0.f, -0.3f * g, 0.f};  // the muzzle sits low on the skull
  MeshData mesh;
  // The neck rises out of the chest and runs into the skull; one tube, so no seam shows.
  Loft(mesh,
       {k.At(k.shoulder - neck * (0.6f * cg), 0.f, 0.f),
        k.At(k.shoulder - neck * (0.2f * cg), 0.7f * cg, 0.75f * cg * d.depth),
        k.At(k.shoulder + neck * (0.45f * d.neckLength), 0.5f * (d.neckGirth + 0.7f * cg),
             0.55f * (d.neckGirth + 0.7f * cg)),
        k.At(h - a * (0.1f * d.headLength), d.neckGirth, d.neckGirth * 1.1f),
        k.At(h + a * (0.3f * d.headLength), g, g),
        k.At(h + a * (0.75f * d.headLength) + low * 0.4f, 0.85f * g, 0.85f * g),
        k.At(h + a * d.headLength + low, mg * 1.1f, mg),
        k.At(h + a * (d.headLength + 0.7f * d.muzzleLength) + low, mg * 0.9f, mg * 0.8f),
        k.At(h + a * (d.headLength + d.muzzleLength) + low * 1.2f, 0.f, 0.f)},
       8, Vector3::up, Region::kBody, Color::white);
  if (d.maneGirth > 0.f) {
    // A collar of longer hair round the neck and over the shoulders.
    const float m = d.maneGirth * d.neckGirth;
    Loft(mesh,
         {k.At(k.shoulder - neck * (0.4f * cg), 0.f, 0.f),
          k.At(k.shoulder, 0.75f * cg + 0.3f * m, 0.8f * cg * d.depth + 0.3f * m),
          k.At(k.shoulder + neck * (0.5f * d.neckLength), d.neckGirth + m, d.neckGirth + m),
          k.At(h + a * (0.15f * d.headLength), g + 0.6f * m, g + 0.7f * m),
          k.At(h + a * (0.4f * d.headLength), 0.f, 0.f)},
         8, Vector3::up, Region::kNone, Mix(d.coat.base, d.coat.mark, 0.55f));
  }
  // Ears stand up and a little out from the back of the skull.
  if (d.earLength > 0.f) {
    for (float side : {-1.f, 1.f}) {
      const Vector3 root = h + a * (0.2f * d.headLength) + Vector3{side * 0.55f * g, 0.6f * g, 0.f};
      const Vector3 out = Vector3{side * 0.35f, 1.f, -0.15f}.normalized();
      // Hinting along the skull turns the ring's `up` radius to the front, so the ear is broad
      // from side to side and less than half as thick from front to back. The first point lies
      // below the root and sinks the ear into the head.
      Loft(mesh,
           {k.At(root - out * (0.2f * d.earLength), 0.f, 0.f),
            k.At(root, d.earWidth, 0.45f * d.earWidth),
            k.At(root + out * (0.55f * d.earLength), 0.75f * d.earWidth, 0.3f * d.earWidth),
            k.At(root + out * d.earLength, 0.f, 0.f)},
           5, a, Region::kBody, Color::white);
    }
  }
  for (float side : {-1.f, 1.f}) {
    // The centre lies about 0.76 g from the skull's axis, inside the surface, so the blob is
    // mostly sunk and only its outer part shows.
    const Vector3 eye = h + a * (0.6f * d.headLength) + Vector3{side * 0.72f * g, 0.25f * g, 0.f};
    Blob(mesh, eye, a, 0.16f * g, 0.3f * g, kEye, 4);
  }
  Headgear(mesh, k);
  return mesh;
}

/// Hip to foot, the pivot at the hip. A walker's leg stands straight under its hip with the
/// knee and hock bent the way its kind's are; a sprawler's leg arches out to the side.
MeshData Leg(const Skeleton& k, Vector3 hip, bool front) {
  const CreatureDescription& d = k.d;
  const float g = d.legGirth;
  // The spine's height, not the leg length in the description. The two differ when a deep belly
  // has raised the body, and the foot must still reach the ground at y 0.
  const float l = k.bodyY;
  MeshData mesh;
  if (d.sprawl) {
    // The hip's x tells left from right, so a sprawler's hip must not lie on the centre line if
    // both sides are to be mirrored.
    const float side = hip.x < 0.f ? -1.f : 1.f;
    const float reach = 1.2f * l;
    // The knee is higher than the hip by 0.35 of the body's height, which gives the arch. The foot
    // then comes down to y 0 at the full reach.
    const Vector3 knee = hip + Vector3{side * 0.45f * reach, 0.35f * l, 0.f};
    // Each pair but the last is passed as front, so those feet reach forward and the last pair's
    // reach back, which spreads the legs into a fan.
    const Vector3 foot{hip.x + side * reach, 0.f, hip.z + (front ? 0.25f : -0.2f) * reach};
    Loft(mesh,
         {{hip - Vector3{side * g, 0.f, 0.f}, 0.f, 0.f, 0.f},
          {hip, 1.3f * g, 1.3f * g, 0.05f},
          {Vector3::Lerp(hip, knee, 0.55f) + Vector3{0.f, 0.05f * l, 0.f}, g, g, 0.3f},
          {knee, 0.9f * g, 0.9f * g, 0.45f},
          {Vector3::Lerp(knee, foot, 0.5f), 0.7f * g, 0.7f * g, 0.7f},
          {Vector3::Lerp(knee, foot, 0.9f), 0.45f * g, 0.45f * g, 0.95f},
          {foot, 0.f, 0.f, 1.f}},
         5, Vector3::forward, Region::kLegs, Color::white);
    return mesh;
  }
  // Front knees sit straight, back legs bend forward at the stifle and back at the hock.
  const float knee = front ? 0.f : 0.12f * l;
  // For a hind leg the knee comes 0.12 of the height forward and the hock goes 0.1 back. A front
  // leg stays straight down to the hock and moves only 0.02 forward there.
  const float hock = front ? 0.02f * l : -0.1f * l;
  const float foot = d.hooves ? 0.9f : 1.2f;
  // Builds a ring at a fraction of the way from hip to ground, which also serves as its u. The
  // first ring is at -0.15, above the hip and inside the body, and the last is at 1, on the
  // ground. The foot ring at 0.93 falls in the part that PaintCoat colours as feet, from u 0.9.
  auto at = [&](float fromTop, float dz, float side, float fwd) {
    return Ring{{hip.x, l * (1.f - fromTop), hip.z + dz}, side, fwd, fromTop};
  };
  Loft(mesh,
       {at(-0.15f, 0.f, 0.f, 0.f), at(0.f, 0.f, 1.9f * g, 2.3f * g),
        at(0.25f, knee * 0.7f, 1.45f * g, 1.8f * g), at(0.5f, knee, 1.f * g, 1.15f * g),
        at(0.78f, hock, 0.75f * g, 0.85f * g),
        at(0.93f, hock + 0.2f * g, foot * g, 1.1f * foot * g), at(1.f, hock + 0.35f * g, 0.f, 0.f)},
       6, Vector3::forward, Region::kLegs, Color::white);
  if (d.hooves) {
    // The centre is at 0.07 of the height and the length is 0.14 of it, so the hoof stands exactly
    // on the ground. It is wider than the leg there and covers its end.
    Blob(mesh, {hip.x, 0.07f * l, hip.z + hock + 0.1f * g}, Vector3::up, 0.95f * g, 0.14f * l,
         kDarkHorn, 6);
  }
  return mesh;
}

// Walks out from the root one step at a time, turning as it goes, and drops a ring at each stop.
// The closing point at the start is put back inside the rump by two tail radii.
MeshData Tail(const Skeleton& k, Vector3 root) {
  const CreatureDescription& d = k.d;
  std::vector<Ring> rings;
  constexpr int kSegments = 7;
  Vector3 p = root;
  const float step = d.tailLength / kSegments;
  // Rotated tips +Z up, so a tail running back (-Z) is lifted by the negative angle.
  rings.push_back(
      {root - Rotated(Vector3::back, -d.tailLift) * (2.f * d.tailGirth), 0.f, 0.f, 0.f});
  for (int i = 0; i <= kSegments; ++i) {
    const float t = static_cast<float>(i) / kSegments;
    // A tuft at the tip reads as wider than the taper.
    const float r = d.tailGirth * (1.f - 0.55f * t) * (t > 0.8f ? 1.25f : 1.f);
    rings.push_back({p, r, r, t});
    // The angle grows from the lift at the root to lift plus curl at the end. Cat starts at -65
    // degrees, hanging, and ends at 5, just above level. Scorpion goes from 50 to 210, which
    // points forward and down, so its tail arches over the back.
    p = p + Rotated(Vector3::back, -(d.tailLift + d.tailCurl * t)) * step;
  }
  rings.push_back({p, 0.f, 0.f, 1.f});
  MeshData mesh;
  Loft(mesh, rings, 6, Vector3::up, Region::kTail, Color::white);
  return mesh;
}

/// A wing spread level along `side` X from `root`: a thin blade, deepest near the body and swept
/// back towards the tip.
MeshData Wing(float side, Vector3 root, float span, float chord, Color color, Region region) {
  MeshData mesh;
  // The span counts both wings, so each one reaches half of it from its own root.
  const float half = span * 0.5f;
  // The tube runs along X, so a ring's side radius lies along Z and makes the chord, while the
  // small up radius makes the thickness. Sweep moves a ring back by a share of the chord, up to
  // 0.55 at the tip.
  auto at = [&](float t, float depth, float sweep) {
    return Ring{root + Vector3{side * half * t, 0.02f * half * t, -sweep * chord},
                depth * chord * 0.5f, 0.025f * chord + 0.01f * half * (1.f - t), t};
  };
  Loft(mesh,
       {at(0.f, 0.f, 0.f), at(0.08f, 0.9f, 0.f), at(0.4f, 1.f, 0.1f), at(0.75f, 0.75f, 0.3f),
        at(0.93f, 0.4f, 0.45f), at(1.f, 0.f, 0.55f)},
       6, Vector3::up, region, color);
  return mesh;
}

// Wings are not painted from the coat, so they get one colour drawn from it and follow any change
// a boss makes to base or mark.
Color WingColor(const CreatureDescription& d) { return Mix(d.coat.base, d.coat.mark, 0.35f); }

// Builds walkers and crawlers alike; `sprawl` alone decides the leg shape. Vertices stay in the
// model's space and each part carries its pivot beside it, so a part's positions are not relative
// to that pivot.
PosedModel Quadruped(const CreatureDescription& d) {
  const Skeleton k(d);
  PosedModel model;
  model.rig = d.rig;
  model.parts.push_back({PartRole::kBody, Body(k), {0.f, k.bodyY, 0.f}});
  model.parts.push_back({PartRole::kHead, Head(k), k.shoulder});
  model.headJoint = k.headBase;
  // At least two pairs, so that there is a front and a back, and so that the division by pairs - 1
  // below is never by zero.
  const int pairs = std::max(d.legPairs, 2);
  for (int pair = 0; pair < pairs; ++pair) {
    // Front pair under the shoulders, back pair under the hips, the rest between.
    const float t = static_cast<float>(pair) / static_cast<float>(pairs - 1);
    const float z =
        (k.halfBody - 0.4f * d.chestGirth) * (1.f - t) + (-k.halfBody + 0.25f * d.rumpGirth) * t;
    // Hips follow the body's width from chest to rump. They sit at 0.55 of it for a walker, which
    // puts the legs well under the body, and further out for a sprawler.
    const float girth = d.chestGirth * (1.f - t) + d.rumpGirth * t;
    const float x = (d.sprawl ? 0.7f : 0.55f) * girth;
    const bool front = pair == 0;
    const bool back = pair == pairs - 1;
    for (float side : {-1.f, 1.f}) {
      // With four pairs the two in the middle share the same roles, so a role may name more than
      // one part. Code that looks parts up by role must allow for that.
      const PartRole role =
          front  ? (side < 0.f ? PartRole::kLegFrontLeft : PartRole::kLegFrontRight)
          : back ? (side < 0.f ? PartRole::kLegBackLeft : PartRole::kLegBackRight)
                 : (side < 0.f ? PartRole::kLegMiddleLeft : PartRole::kLegMiddleRight);
      const Vector3 hip{side * x, k.bodyY, z};
      // Middle legs are built as front legs, since only the last pair has the bent hind shape.
      model.parts.push_back({role, Leg(k, hip, !back), hip});
    }
  }
  if (d.tailLength > 0.f) {
    // The root lies inside the rump, below its top and short of its end, so the tail's base stays
    // covered as it swings.
    const Vector3 root{0.f, k.bodyY + 0.45f * d.rumpGirth * d.depth,
                       -k.halfBody - 0.45f * d.rumpGirth};
    model.parts.push_back({PartRole::kTail, Tail(k, root), root});
  }
  if (d.wingSpan > 0.f) {
    for (float side : {-1.f, 1.f}) {
      const Vector3 root{side * 0.5f * d.chestGirth, k.bodyY + 0.7f * d.chestGirth * d.depth,
                         0.25f * k.halfBody};
      model.parts.push_back({side < 0.f ? PartRole::kWingLeft : PartRole::kWingRight,
                             Wing(side, root, d.wingSpan, d.wingChord, WingColor(d), Region::kNone),
                             root});
    }
  }
  model.bodyHeight = k.bodyY;
  // What it lies on: its side for a walker, its back for a sprawler.
  // (whatever stands highest on a sprawler's back, a horn or a raised sting, takes its weight).
  model.bodyRadius = std::max(d.chestGirth, d.rumpGirth);
  if (d.sprawl) {
    float top = 0.f;
    // Only the parts on the centre line count, because legs and wings would rise above the back
    // without bearing weight. This runs after all parts exist, since the head's mesh brings its
    // headgear along and the tail may arch highest.
    for (const PosedPart& part : model.parts) {
      if (part.role != PartRole::kBody && part.role != PartRole::kHead &&
          part.role != PartRole::kTail) {
        continue;
      }
      for (const Vector3& p : part.mesh.positions) top = std::max(top, p.y - k.bodyY);
    }
    model.bodyRadius = top;
  }
  // Rump to nose, the same span the coat covers. The tail is not counted.
  model.length = k.zMax - k.zMin;
  return model;
}

// Works without a Skeleton and reads only a few measures. legLength here is the height of the
// body's axis, and chestGirth sets the whole body's thickness. There is no head part, so headJoint
// keeps its default, and neither headgear nor ears are built.
PosedModel Fish(const CreatureDescription& d) {
  PosedModel model;
  model.rig = Rig::kFish;
  const float y = d.legLength;
  const float l = d.bodyLength;
  const float g = d.chestGirth;
  // Runs from 0 at half a length behind the centre to 1 at the nose, so bodyLength must not be
  // zero.
  auto u = [&](float z) { return (z + 0.5f * l) / l; };
  auto at = [&](float z, float side, float up, float dy = 0.f) {
    return Ring{{0.f, y + dy, z}, side, up, u(z)};
  };
  MeshData body;
  // Goes from nose to tail, the other way from the bodies of the other builders. Loft turns side
  // and along together, so the ring's top is still up and the coat is not upside down.
  Loft(body,
       {at(0.5f * l, 0.f, 0.f, -0.1f * g), at(0.42f * l, 0.45f * g, 0.55f * g, -0.05f * g),
        at(0.25f * l, 0.85f * g, g), at(0.f, 0.8f * g, 0.95f * g),
        at(-0.22f * l, 0.5f * g, 0.6f * g), at(-0.38f * l, 0.22f * g, 0.3f * g),
        at(-0.46f * l, 0.f, 0.f)},
       8, Vector3::up, Region::kBody, Color::white);
  const Color fin = Mix(d.coat.base, d.coat.mark, 0.5f);
  // The dorsal fin: a thin blade along the back.
  Loft(body,
       {{{0.f, y + 0.7f * g, 0.2f * l}, 0.f, 0.f, 0.f},
        {{0.f, y + 0.95f * g + 0.3f * d.finSize, 0.1f * l}, 0.02f * g, 0.35f * d.finSize, 0.f},
        {{0.f, y + 0.9f * g + 0.2f * d.finSize, -0.05f * l}, 0.015f * g, 0.25f * d.finSize, 0.f},
        {{0.f, y + 0.6f * g, -0.15f * l}, 0.f, 0.f, 0.f}},
       4, Vector3::up, Region::kNone, fin);
  for (float side : {-1.f, 1.f}) {
    Blob(body, {side * 0.55f * g, y + 0.25f * g, 0.36f * l}, Vector3::forward, 0.12f * g, 0.2f * g,
         kEye, 4);
  }
  MeshData tail;
  // A forked fan: two blades from the narrow root, up and down.
  const Vector3 root{0.f, y, -0.4f * l};
  for (float up : {-1.f, 1.f}) {
    // Each blade starts inside the body and ends at its own point, 1.1 fin sizes up or down and
    // 0.9 back. Leaving them as two tubes is what makes the fork. They share the root as pivot and
    // swing as one part.
    Loft(tail,
         {{root + Vector3{0.f, 0.f, 0.05f * l}, 0.f, 0.f, 0.f},
          {root, 0.05f * g, 0.2f * g, 0.f},
          {root + Vector3{0.f, up * 0.5f * d.finSize, -0.6f * d.finSize}, 0.03f * g,
           0.3f * d.finSize, 0.f},
          {root + Vector3{0.f, up * 1.1f * d.finSize, -0.9f * d.finSize}, 0.f, 0.f, 0.f}},
         4, Vector3::up, Region::kNone, fin);
  }
  model.parts.push_back({PartRole::kBody, std::move(body), {0.f, y, 0.f}});
  // The pivot is the narrow end of the body at -0.4 of the length, which lies inside the body's
  // mesh, so the join stays closed when the tail beats.
  model.parts.push_back({PartRole::kTail, std::move(tail), root});
  model.bodyHeight = y;
  model.bodyRadius = 0.8f * g;
  model.length = l;
  return model;
}

// Lays the whole bird out along Z in its flying pose, with level wings and no leg parts. The wings
// and the tail are built without a test, so a bird's description has to give them sizes.
PosedModel Bird(const CreatureDescription& d) {
  PosedModel model;
  model.rig = Rig::kBird;
  const float y = d.legLength;
  const float l = d.bodyLength;
  const float g = d.chestGirth;
  const float zMin = -0.5f * l - d.tailLength;
  const float zMax = 0.5f * l + d.neckLength + d.headLength + d.muzzleLength;
  // Measured from the tail's end to the tip of the beak, so that the body and the head share one
  // run of the coat, as a quadruped's do.
  auto u = [&](float z) { return (z - zMin) / (zMax - zMin); };
  auto at = [&](Vector3 c, float side, float up) { return Ring{c, side, up, u(c.z)}; };
  MeshData body;
  Loft(body,
       {at({0.f, y + 0.05f * g, -0.55f * l}, 0.f, 0.f),
        at({0.f, y + 0.05f * g, -0.42f * l}, 0.45f * g, 0.4f * g),
        at({0.f, y, -0.1f * l}, 0.9f * g, 0.9f * g), at({0.f, y - 0.05f * g, 0.2f * l}, g, g),
        at({0.f, y + 0.1f * g, 0.42f * l}, 0.65f * g, 0.7f * g),
        at({0.f, y + 0.3f * g, 0.55f * l}, 0.f, 0.f)},
       8, Vector3::up, Region::kBody, Color::white);
  for (float side : {-1.f, 1.f}) {
    // Talons tucked under the belly.
    Blob(body, {side * 0.3f * g, y - 0.85f * g, 0.f}, Vector3{0.f, -0.4f, 1.f}, 0.12f * g, 0.5f * g,
         Color{0.85f, 0.7f, 0.2f}, 4);
  }
  const Vector3 headBase{0.f, y + 0.45f * g, 0.5f * l};
  // The neck runs level, so neckLength moves the head forward without raising it, and neckRaise
  // has no part in it.
  const Vector3 headCentre = headBase + Vector3{0.f, 0.1f * g, d.neckLength};
  MeshData head;
  const float hg = d.headGirth;
  Loft(head,
       {at(headBase - Vector3{0.f, 0.1f * g, 0.3f * g}, 0.f, 0.f),
        at(headBase, 0.55f * g, 0.6f * g), at(headCentre, hg, hg),
        at(headCentre + Vector3{0.f, 0.f, 0.6f * d.headLength}, 0.8f * hg, 0.8f * hg),
        at(headCentre + Vector3{0.f, -0.05f * hg, d.headLength}, 0.f, 0.f)},
       7, Vector3::up, Region::kBody, Color::white);
  // The beak starts inside the skull, at three quarters of its length, and its last point drops by
  // 0.35 of the muzzle's length to form the hook.
  const Vector3 beakRoot = headCentre + Vector3{0.f, -0.1f * hg, 0.75f * d.headLength};
  Tube(head,
       {beakRoot, beakRoot + Vector3{0.f, 0.f, 0.6f * d.muzzleLength},
        beakRoot + Vector3{0.f, -0.35f * d.muzzleLength, d.muzzleLength}},
       d.muzzleGirth, 0.15f * d.muzzleGirth, Color{0.95f, 0.75f, 0.2f});
  for (float side : {-1.f, 1.f}) {
    Blob(head, headCentre + Vector3{side * 0.78f * hg, 0.2f * hg, 0.3f * d.headLength},
         Vector3::forward, 0.16f * hg, 0.25f * hg, kEye, 4);
  }
  MeshData tail;
  const Vector3 tailRoot{0.f, y + 0.1f * g, -0.4f * l};
  // Rings much wider than tall make a flat fan that broadens towards its end, from 0.4 to 0.9 of
  // the body's radius, and then closes within a short distance.
  Loft(tail,
       {at(tailRoot + Vector3{0.f, 0.f, 0.1f * l}, 0.f, 0.f), at(tailRoot, 0.4f * g, 0.08f * g),
        at(tailRoot + Vector3{0.f, 0.f, -0.6f * d.tailLength}, 0.8f * g, 0.05f * g),
        at(tailRoot + Vector3{0.f, 0.f, -d.tailLength}, 0.9f * g, 0.03f * g),
        at(tailRoot + Vector3{0.f, 0.f, -1.05f * d.tailLength}, 0.f, 0.f)},
       6, Vector3::up, Region::kTail, Color::white);
  model.parts.push_back({PartRole::kBody, std::move(body), {0.f, y, 0.f}});
  model.parts.push_back({PartRole::kHead, std::move(head), headBase});
  model.headJoint = headBase;
  model.parts.push_back({PartRole::kTail, std::move(tail), tailRoot});
  for (float side : {-1.f, 1.f}) {
    // The roots are inside the body's side, so a wing can beat about this pivot without coming
    // away.
    const Vector3 root{side * 0.6f * g, y + 0.35f * g, 0.1f * l};
    model.parts.push_back({side < 0.f ? PartRole::kWingLeft : PartRole::kWingRight,
                           Wing(side, root, d.wingSpan, d.wingChord, WingColor(d), Region::kNone),
                           root});
  }
  model.bodyHeight = y;
  model.bodyRadius = g;
  model.length = zMax - zMin;
  return model;
}

// [SECTION] Kinds

CreatureDescription Cat() {
  CreatureDescription d;
  d.bodyLength = 1.2f;
  d.chestGirth = 0.33f;
  d.rumpGirth = 0.3f;
  d.waistGirth = 0.26f;
  d.depth = 1.15f;
  d.legLength = 0.78f;
  d.legGirth = 0.075f;
  d.neckLength = 0.32f;
  d.neckGirth = 0.17f;
  d.neckRaise = 28.f;
  d.headLength = 0.3f;
  d.headGirth = 0.2f;
  d.muzzleLength = 0.12f;
  d.muzzleGirth = 0.12f;
  d.tailLength = 1.f;
  d.tailGirth = 0.055f;
  d.tailLift = -65.f;
  d.tailCurl = 70.f;
  d.earLength = 0.1f;
  d.earWidth = 0.06f;
  // Filled by position, so the order of the fields in CoatDescription matters here and in the
  // other coats below. The base is white because this coat is tinted and takes its colour from
  // elsewhere.
  d.coat = {{1.f, 1.f, 1.f},
            {0.95f, 0.92f, 0.85f},
            {0.1f, 0.08f, 0.07f},
            {1.f, 1.f, 1.f},
            {0.1f, 0.08f, 0.07f},
            CoatPattern::kStripes,
            11.f,
            true};
  return d;
}

// Works on its own copy, so the caller's description is unchanged. Only lengths and radii are
// listed. Angles, the depth and mane ratios and the coat hold at any size. A new length in
// CreatureDescription has to be added to this list, or it will stay fixed while the rest grows.
CreatureDescription Scaled(CreatureDescription d, float s) {
  for (float* f : {&d.bodyLength,   &d.chestGirth,   &d.rumpGirth,  &d.waistGirth, &d.legLength,
                   &d.legGirth,     &d.neckLength,   &d.neckGirth,  &d.headLength, &d.headGirth,
                   &d.muzzleLength, &d.muzzleGirth,  &d.tailLength, &d.tailGirth,  &d.earLength,
                   &d.earWidth,     &d.headgearSize, &d.wingSpan,   &d.wingChord,  &d.finSize}) {
    *f *= s;
  }
  return d;
}

// The body of Cat at another size, with a coat of fixed colours that is not tinted.
CreatureDescription Wildcat(Color base, Color belly, Color mark, CoatPattern pattern, float scale) {
  CreatureDescription d = Scaled(Cat(), scale);
  // The coat is set after scaling, and its mark count is a number of repeats along the body, so a
  // small cat has as many stripes as a large one. Spots get 14, other patterns 11.
  d.coat = {base, belly, mark, base, mark, pattern, pattern == CoatPattern::kSpots ? 14.f : 11.f,
            false};
  return d;
}

// Returned at its basic size. Callers either use it as it is, replace its measures or pass it
// through Scaled.
CreatureDescription Canine(Color base, Color belly, Color mark) {
  CreatureDescription d;
  d.bodyLength = 0.75f;
  d.chestGirth = 0.2f;
  d.rumpGirth = 0.17f;
  d.waistGirth = 0.15f;
  d.depth = 1.3f;
  d.legLength = 0.55f;
  d.legGirth = 0.045f;
  d.neckLength = 0.24f;
  d.neckGirth = 0.11f;
  d.neckRaise = 32.f;
  d.headLength = 0.2f;
  d.headGirth = 0.12f;
  d.muzzleLength = 0.17f;
  d.muzzleGirth = 0.06f;
  d.tailLength = 0.5f;
  d.tailGirth = 0.07f;
  d.tailLift = -40.f;
  d.tailCurl = 10.f;
  d.earLength = 0.12f;
  d.earWidth = 0.05f;
  // Half the neck's radius again, so the ruff is part of the basic shape. Smooth-coated kinds have
  // to set it to zero themselves.
  d.maneGirth = 0.5f;
  d.coat = {base, belly, mark, Mix(base, mark, 0.3f), mark, CoatPattern::kPlain, 0.f, false};
  return d;
}

// Comes back already scaled, so a length that a caller assigns afterwards is final, while a factor
// applied with *= works on top of the scale.
CreatureDescription Deer(Color base, float scale) {
  CreatureDescription d;
  d.bodyLength = 0.8f;
  d.chestGirth = 0.22f;
  d.rumpGirth = 0.21f;
  d.waistGirth = 0.19f;
  d.depth = 1.25f;
  d.legLength = 0.85f;
  d.legGirth = 0.04f;
  d.hooves = true;
  d.neckLength = 0.45f;
  d.neckGirth = 0.09f;
  d.neckRaise = 55.f;
  d.headLength = 0.2f;
  d.headGirth = 0.1f;
  d.muzzleLength = 0.14f;
  d.muzzleGirth = 0.055f;
  d.tailLength = 0.12f;
  d.tailGirth = 0.045f;
  d.tailLift = 10.f;
  d.tailCurl = -40.f;
  d.earLength = 0.13f;
  d.earWidth = 0.055f;
  d.coat = {base,
            {0.92f, 0.88f, 0.8f},
            {0.95f, 0.92f, 0.86f},
            {0.2f, 0.16f, 0.13f},
            {0.95f, 0.93f, 0.9f},
            CoatPattern::kPlain,
            0.f,
            false};
  return Scaled(d, scale);
}

// The chest is wider than the rump and the neck is nearly level, which puts the weight at the
// front. Horns and mane are on by default, and a kind without them must turn both off.
CreatureDescription Bovine(Color base, Color mark, float scale) {
  CreatureDescription d;
  d.bodyLength = 0.95f;
  d.chestGirth = 0.42f;
  d.rumpGirth = 0.33f;
  d.waistGirth = 0.35f;
  d.depth = 1.2f;
  d.legLength = 0.75f;
  d.legGirth = 0.08f;
  d.hooves = true;
  d.neckLength = 0.25f;
  d.neckGirth = 0.24f;
  d.neckRaise = 5.f;
  d.headLength = 0.3f;
  d.headGirth = 0.2f;
  d.muzzleLength = 0.14f;
  d.muzzleGirth = 0.13f;
  d.tailLength = 0.5f;
  d.tailGirth = 0.035f;
  d.tailLift = -70.f;
  d.tailCurl = -10.f;
  d.earLength = 0.1f;
  d.earWidth = 0.06f;
  d.headgear = Headgear::kHorns;
  d.headgearSize = 0.35f;
  d.maneGirth = 1.f;
  d.coat = {base, Mix(base, mark, 0.3f), mark, kDarkHorn, mark, CoatPattern::kPlain, 0.f, false};
  return Scaled(d, scale);
}

// Sprawled legs and a rump wider than the chest, with a narrow waist between. The tail and ears
// are zero, which keeps Quadruped and Head from building them; a kind with a tail sets its length
// again.
CreatureDescription Crawler(Color base, Color mark, int pairs, float size) {
  CreatureDescription d;
  d.rig = Rig::kCrawler;
  d.sprawl = true;
  d.legPairs = pairs;
  d.bodyLength = 0.5f;
  d.chestGirth = 0.2f;
  d.rumpGirth = 0.28f;
  d.waistGirth = 0.12f;
  d.depth = 0.7f;
  d.legLength = 0.25f;
  d.legGirth = 0.035f;
  d.neckLength = 0.05f;
  d.neckGirth = 0.1f;
  d.neckRaise = 0.f;
  d.headLength = 0.12f;
  d.headGirth = 0.11f;
  d.muzzleLength = 0.04f;
  d.muzzleGirth = 0.06f;
  d.tailLength = 0.f;
  d.earLength = 0.f;
  d.coat = {base, Mix(base, mark, 0.5f), mark, mark, mark, CoatPattern::kPlain, 0.f, false};
  return Scaled(d, size);
}

std::vector<CreatureKind> BuildKinds() {
  using C = Constants;
  std::vector<CreatureKind> kinds;
  // The description is taken by value, so a block below may go on from a shared shape without
  // affecting other kinds. The ids are string literals and last as long as the program.
  auto add = [&](std::string_view id, C::EnemyType type, CreatureDescription d) {
    kinds.push_back({id, type, d});
  };
  // Sizes fit the body boxes the creature templates give their kinds.
  {
    CreatureDescription d;
    d.rig = Rig::kFish;
    d.bodyLength = 0.62f;
    d.chestGirth = 0.12f;
    // For the fish this is the height of its axis, not a leg.
    d.legLength = 0.15f;
    d.finSize = 0.12f;
    d.coat = {{0.5f, 0.6f, 0.62f},
              {0.9f, 0.9f, 0.85f},
              {0.25f, 0.32f, 0.3f},
              {},
              {},
              CoatPattern::kSpots,
              9.f,
              false};
    add("Fish", C::kEnemyFish, d);
  }
  {
    CreatureDescription d =
        Canine({0.62f, 0.54f, 0.45f}, {0.9f, 0.87f, 0.8f}, {0.4f, 0.33f, 0.27f});
    // Takes over little but the colours and a few angles from Canine; the measures are replaced to
    // make a short body with a rump wider than its chest.
    d.bodyLength = 0.3f;
    d.chestGirth = 0.13f;
    d.rumpGirth = 0.16f;
    d.waistGirth = 0.13f;
    d.depth = 1.1f;
    d.legLength = 0.2f;
    d.legGirth = 0.035f;
    d.neckLength = 0.08f;
    d.neckGirth = 0.08f;
    d.neckRaise = 40.f;
    d.headLength = 0.12f;
    d.headGirth = 0.085f;
    d.muzzleLength = 0.05f;
    d.muzzleGirth = 0.045f;
    d.tailLength = 0.06f;
    d.tailGirth = 0.045f;
    d.tailLift = 40.f;
    d.earLength = 0.2f;
    d.earWidth = 0.04f;
    d.maneGirth = 0.f;
    d.coat.tailTip = {0.96f, 0.95f, 0.93f};
    add("Rabbit", C::kEnemyRabbit, d);
  }
  {
    CreatureDescription d = Deer({0.72f, 0.48f, 0.28f}, 0.85f);
    // The pale mark colour of Deer is not seen on a plain coat. Choosing a pattern is enough to
    // bring it out as spots.
    d.coat.pattern = CoatPattern::kSpots;
    d.coat.markCount = 12.f;
    add("Fawn", C::kEnemyFawn, d);
  }
  add("Cougar", C::kEnemyCougar,
      Wildcat({0.72f, 0.56f, 0.36f}, {0.9f, 0.85f, 0.75f}, {0.3f, 0.22f, 0.15f},
              CoatPattern::kPlain, 0.72f));
  {
    CreatureDescription d;
    d.bodyLength = 1.f;
    d.chestGirth = 0.5f;
    d.rumpGirth = 0.47f;
    d.waistGirth = 0.46f;
    d.depth = 1.1f;
    d.legLength = 0.72f;
    d.legGirth = 0.13f;
    d.neckLength = 0.3f;
    d.neckGirth = 0.3f;
    d.neckRaise = 10.f;
    d.headLength = 0.32f;
    d.headGirth = 0.25f;
    d.muzzleLength = 0.16f;
    d.muzzleGirth = 0.12f;
    d.tailLength = 0.12f;
    d.tailGirth = 0.07f;
    d.tailLift = -30.f;
    d.earLength = 0.1f;
    d.earWidth = 0.08f;
    d.coat = {{0.36f, 0.25f, 0.16f},
              {0.3f, 0.2f, 0.13f},
              {0.2f, 0.13f, 0.09f},
              {0.15f, 0.1f, 0.07f},
              {0.3f, 0.2f, 0.13f},
              CoatPattern::kPlain,
              0.f,
              false};
    add("Bear", C::kEnemyBear, d);
  }
  {
    CreatureDescription d = Deer({0.58f, 0.4f, 0.24f}, 1.15f);
    d.headgear = Headgear::kAntlers;
    d.headgearSize = 0.6f;
    d.maneGirth = 0.5f;
    add("Stag", C::kEnemyStag, d);
  }
  {
    CreatureDescription d = Bovine({0.45f, 0.42f, 0.4f}, {0.28f, 0.26f, 0.25f}, 0.9f);
    // Sets headgear, mane, tail and ears to nothing, so only a heavy body with a bare head and
    // four legs is left.
    d.headgear = Headgear::kNone;
    d.maneGirth = 0.f;
    d.tailLength = 0.f;
    d.earLength = 0.f;
    d.coat.pattern = CoatPattern::kSpots;
    d.coat.markCount = 8.f;
    add("Elemental", C::kEnemyElemental, d);
  }
  {
    CreatureDescription d = Crawler({0.95f, 0.75f, 0.15f}, {0.12f, 0.1f, 0.08f}, 3, 0.7f);
    d.wingSpan = 0.7f;
    d.wingChord = 0.2f;
    // Rounder than other crawlers. This makes the belly deeper than the legs are long, so Skeleton
    // lifts the spine to keep it off the ground.
    d.depth = 1.f;
    d.headgear = Headgear::kAntennae;
    d.headgearSize = 0.12f;
    d.coat.pattern = CoatPattern::kBands;
    d.coat.markCount = 6.f;
    add("Bee", C::kEnemyBee, d);
  }
  add("Spider", C::kEnemySpider, Crawler({0.25f, 0.2f, 0.18f}, {0.55f, 0.35f, 0.15f}, 4, 1.2f));
  {
    CreatureDescription d = Crawler({0.6f, 0.45f, 0.25f}, {0.35f, 0.25f, 0.15f}, 4, 1.1f);
    d.rumpGirth = 0.18f;
    d.waistGirth = 0.18f;
    d.bodyLength = 0.75f;
    d.tailLength = 0.6f;
    d.tailGirth = 0.06f;
    // Lift and curl add up to 210 degrees at the last step, which brings the end of the tail
    // forward over the back.
    d.tailLift = 50.f;
    d.tailCurl = 160.f;
    d.headgear = Headgear::kAntennae;
    d.headgearSize = 0.15f;
    d.coat.pattern = CoatPattern::kBands;
    d.coat.markCount = 7.f;
    add("Scorpion", C::kEnemyScorpion, d);
  }
  {
    CreatureDescription d =
        Scaled(Canine({0.2f, 0.16f, 0.15f}, {0.3f, 0.25f, 0.22f}, {0.5f, 0.1f, 0.08f}), 1.4f);
    d.maneGirth = 1.2f;
    // A factor on the scaled value: 0.12 * 1.4 * 1.3 gives a skull radius of about 0.22.
    d.headGirth *= 1.3f;
    add("Cerebus", C::kEnemyCerebus, d);
  }
  {
    CreatureDescription d = Canine({0.75f, 0.3f, 0.1f}, {0.95f, 0.7f, 0.3f}, {0.35f, 0.08f, 0.05f});
    d.coat.tailTip = {1.f, 0.85f, 0.3f};
    add("FireWolf", C::kEnemyFireWolf, d);
  }
  add("PurpleWolf", C::kEnemyPurpleWolf,
      Canine({0.42f, 0.3f, 0.55f}, {0.75f, 0.7f, 0.85f}, {0.2f, 0.14f, 0.3f}));
  {
    CreatureDescription d;
    d.rig = Rig::kBird;
    d.bodyLength = 0.5f;
    d.chestGirth = 0.12f;
    d.legLength = 0.16f;
    d.neckLength = 0.06f;
    d.headLength = 0.1f;
    d.headGirth = 0.075f;
    d.muzzleLength = 0.07f;
    d.muzzleGirth = 0.03f;
    d.tailLength = 0.18f;
    d.wingSpan = 1.3f;
    d.wingChord = 0.3f;
    d.coat = {{0.3f, 0.2f, 0.12f},
              {0.36f, 0.25f, 0.15f},
              {0.95f, 0.93f, 0.9f},
              {0.3f, 0.2f, 0.12f},
              {0.95f, 0.93f, 0.9f},
              CoatPattern::kPlain,
              0.f,
              false};
    add("Eagle", C::kEnemyEagle, d);
  }
  add("Wolf", C::kEnemyWolf,
      Canine({0.5f, 0.5f, 0.5f}, {0.85f, 0.83f, 0.8f}, {0.25f, 0.25f, 0.26f}));
  {
    CreatureDescription d = Crawler({0.35f, 0.3f, 0.25f}, {0.2f, 0.15f, 0.12f}, 4, 1.f);
    d.depth = 0.45f;
    d.chestGirth = 0.26f;
    d.headgear = Headgear::kAntennae;
    d.headgearSize = 0.35f;
    add("Phrynus", C::kEnemyPhrynus, d);
  }
  {
    CreatureDescription d = Canine({0.7f, 0.15f, 0.08f}, {0.95f, 0.7f, 0.3f}, {0.3f, 0.05f, 0.04f});
    // Scaled first, so the factors below stack on it: the tail becomes 0.5 * 1.5 * 2.2 = 1.65. The
    // sizes assigned outright, such as the wings and the horns, are final and would grow if this
    // line came after them.
    d = Scaled(d, 1.5f);
    d.neckLength *= 1.5f;
    d.tailLength *= 2.2f;
    d.tailGirth *= 0.8f;
    d.tailLift = -15.f;
    d.maneGirth = 0.f;
    d.earLength = 0.f;
    d.headgear = Headgear::kCurledHorns;
    d.headgearSize = 0.25f;
    d.wingSpan = 2.6f;
    d.wingChord = 0.7f;
    d.coat.pattern = CoatPattern::kBands;
    d.coat.markCount = 10.f;
    add("FireDragon", C::kEnemyFireDragon, d);
  }
  add("Cat", C::kEnemyCat,
      Wildcat({0.62f, 0.55f, 0.45f}, {0.88f, 0.84f, 0.76f}, {0.25f, 0.2f, 0.16f},
              CoatPattern::kStripes, 0.45f));
  add("FireCat", C::kEnemyFireCat,
      Wildcat({0.95f, 0.35f, 0.08f}, {1.f, 0.8f, 0.35f}, {0.35f, 0.05f, 0.02f}, CoatPattern::kSpots,
              0.7f));
  add("IceCat", C::kEnemyIceCat,
      Wildcat({0.75f, 0.88f, 0.98f}, {0.95f, 0.97f, 1.f}, {0.3f, 0.45f, 0.6f},
              CoatPattern::kRosettes, 0.7f));
  {
    CreatureDescription d = Deer({0.85f, 0.82f, 0.75f}, 0.8f);
    d.neckRaise = 45.f;
    d.legLength *= 0.85f;
    d.tailLength = 0.1f;
    d.headgear = Headgear::kCurledHorns;
    d.headgearSize = 0.22f;
    d.coat.mark = {0.6f, 0.55f, 0.48f};
    d.coat.tailTip = {0.6f, 0.55f, 0.48f};
    add("Goat", C::kEnemyGoat, d);
  }
  add("Buffalo", C::kEnemyBuffalo, Bovine({0.22f, 0.17f, 0.14f}, {0.12f, 0.1f, 0.08f}, 1.2f));
  add("FireTiger", C::kEnemyFireTiger,
      Wildcat({0.95f, 0.3f, 0.05f}, {1.f, 0.85f, 0.5f}, {0.2f, 0.03f, 0.02f}, CoatPattern::kStripes,
              1.05f));
  add("BlackTiger", C::kEnemyBlackTiger,
      Wildcat({0.14f, 0.13f, 0.14f}, {0.3f, 0.28f, 0.3f}, {0.03f, 0.03f, 0.03f},
              CoatPattern::kStripes, 1.05f));
  {
    CreatureDescription d = Canine({0.3f, 0.22f, 0.3f}, {0.5f, 0.4f, 0.45f}, {0.15f, 0.1f, 0.15f});
    d.legLength *= 0.8f;
    d.earLength *= 1.8f;
    d.maneGirth = 0.f;
    d.wingSpan = 1.8f;
    d.wingChord = 0.5f;
    add("FlyingMonster", C::kEnemyFlyingMonster, d);
  }
  {
    CreatureDescription d = Crawler({0.2f, 0.14f, 0.1f}, {0.35f, 0.2f, 0.1f}, 3, 1.1f);
    d.depth = 0.9f;
    d.rumpGirth = 0.3f;
    d.waistGirth = 0.24f;
    d.headgear = Headgear::kNoseHorn;
    d.headgearSize = 0.3f;
    add("RhinoBeetle", C::kEnemyRhinoBeetle, d);
  }
  {
    CreatureDescription d = Deer({0.45f, 0.3f, 0.2f}, 1.35f);
    // Stretches the deer shape by factors after its own scale of 1.35, so the neck's radius is
    // 0.09 * 1.35 * 1.4, about 0.17. The tail is given in final units.
    d.neckGirth *= 1.4f;
    d.muzzleLength *= 1.6f;
    d.headLength *= 1.2f;
    d.maneGirth = 0.5f;
    d.tailLength = 0.55f;
    d.tailGirth = 0.06f;
    d.tailLift = -60.f;
    d.tailCurl = -10.f;
    d.coat.tailTip = {0.15f, 0.1f, 0.08f};
    d.coat.mark = {0.15f, 0.1f, 0.08f};
    d.coat.belly = {0.5f, 0.36f, 0.25f};
    add("Horse", C::kEnemyHorse, d);
  }
  // Puts the list in order of the type's value, whatever order the kinds were added in, so adding
  // one in the middle does not disturb the order seen through Kinds.
  std::sort(kinds.begin(), kinds.end(),
            [](const CreatureKind& a, const CreatureKind& b) { return a.type < b.type; });
  return kinds;
}

const std::vector<CreatureKind>& AllKinds() {
  // Built at the first call, and only once even if several threads arrive together. The vector is
  // constant from then on, so addresses of its elements can be handed out.
  static const std::vector<CreatureKind> kinds = BuildKinds();
  return kinds;
}

// [SECTION] Bosses' marks

BossLook Boss(Constants::EnemyBossType boss, Constants::EnemyType type) {
  using C = Constants;
  // The type must be one that BuildKinds adds, as each of those named in BuildBossLooks is,
  // because the match is used directly below.
  const CreatureKind* kind = nullptr;
  for (const CreatureKind& k : AllKinds()) {
    if (k.type == type) kind = &k;
  }
  // A copy, so the marks set below do not reach the ordinary creature. Whatever a case leaves
  // alone, shape as well as pattern, carries over from the kind.
  CreatureDescription d = kind->description;
  CoatDescription& coat = d.coat;
  switch (boss) {
    case C::kBossSpider:
      // Blood-red rings round the abdomen, short horns and a scarred back.
      coat.pattern = CoatPattern::kBands;
      coat.mark = {0.78f, 0.08f, 0.05f};
      coat.markCount = 5.f;
      coat.scars = 3;
      d.headgear = Headgear::kHorns;
      d.headgearSize = 0.14f;
      break;
    case C::kBossPlantMonster:
      // Moss over the body, a leafy mane and branches for antlers.
      coat.base = {0.3f, 0.42f, 0.18f};
      coat.belly = {0.55f, 0.6f, 0.32f};
      coat.mark = {0.12f, 0.2f, 0.08f};
      coat.feet = {0.25f, 0.18f, 0.1f};
      coat.pattern = CoatPattern::kSpots;
      d.maneGirth = 0.7f;
      d.headgear = Headgear::kAntlers;
      d.headgearSize = 0.45f;
      break;
    case C::kBossBee:
      // A queen's deep red bands, a fuzzy collar and long feelers.
      coat.mark = {0.42f, 0.04f, 0.1f};
      coat.markCount = 8.f;
      d.maneGirth = 1.5f;
      // Twice the ordinary bee's size, 0.12 to 0.24. The band pattern is not named here because
      // the bee has it already.
      d.headgearSize *= 2.f;
      break;
    case C::kBossDragonFly:
      // Scales gone dark with ember bands, straight horns instead of curled ones, a mane and
      // old scars.
      coat.base = {0.16f, 0.08f, 0.07f};
      coat.mark = {0.95f, 0.45f, 0.1f};
      coat.scars = 4;
      coat.scar = {1.f, 0.78f, 0.35f};
      d.headgear = Headgear::kHorns;
      d.headgearSize = 0.4f;
      d.maneGirth = 1.f;
      break;
    case C::kBossRhinoBeetle:
      // Gold stripes across the shell and a horn twice the size.
      coat.pattern = CoatPattern::kStripes;
      coat.mark = {0.85f, 0.65f, 0.2f};
      coat.markCount = 5.f;
      // A factor on the kind's own value, 0.3 to 0.6, so a change to the ordinary beetle's horn
      // carries through to the boss.
      d.headgearSize *= 2.f;
      break;
    case C::kBossScorpion:
      // Red rings, a sting curled over further, horns and scars.
      coat.mark = {0.7f, 0.1f, 0.05f};
      coat.markCount = 9.f;
      coat.scars = 2;
      // With the kind's lift of 50 the last step points at 250 degrees, steeply down, where the
      // ordinary 210 still runs mostly forward.
      d.tailCurl = 200.f;
      d.headgear = Headgear::kHorns;
      d.headgearSize = 0.15f;
      break;
    case C::kBossAnt:
      // Pale dapples over the dark shell, long feelers, scars.
      coat.pattern = CoatPattern::kSpots;
      coat.mark = {0.85f, 0.8f, 0.6f};
      coat.markCount = 8.f;
      coat.scars = 3;
      d.headgearSize *= 1.6f;
      break;
    case C::kEnemyButterFly:
      // Orange rosettes and horns.
      coat.pattern = CoatPattern::kRosettes;
      coat.mark = {0.95f, 0.5f, 0.1f};
      coat.markCount = 10.f;
      d.headgear = Headgear::kHorns;
      d.headgearSize = 0.2f;
      break;
    case C::kBossEagle:
      // Darker feathers barred with gold.
      coat.base = {0.2f, 0.12f, 0.07f};
      coat.pattern = CoatPattern::kStripes;
      coat.mark = {0.9f, 0.68f, 0.25f};
      coat.markCount = 6.f;
      break;
    default:
      break;
  }
  // The prefix gives the boss its own mesh id, and with it a coat name of its own, so its texture
  // does not replace that of the kind it is based on.
  return {boss, type, "Boss" + std::string(kind->meshId), d};
}

std::vector<BossLook> BuildBossLooks() {
  using C = Constants;
  // Which creature each boss kind is, grown.
  return {Boss(C::kBossSpider, C::kEnemySpider),
          Boss(C::kBossPlantMonster, C::kEnemyElemental),
          Boss(C::kBossBee, C::kEnemyBee),
          Boss(C::kBossDragonFly, C::kEnemyFireDragon),
          Boss(C::kBossRhinoBeetle, C::kEnemyRhinoBeetle),
          Boss(C::kBossScorpion, C::kEnemyScorpion),
          Boss(C::kBossAnt, C::kEnemyPhrynus),
          Boss(C::kEnemyButterFly, C::kEnemyFlyingMonster),
          Boss(C::kBossEagle, C::kEnemyEagle)};
}

const std::vector<BossLook>& AllBossLooks() {
  // The first call also builds the kinds, through Boss. Like them, the looks are made once and
  // then stay where they are.
  static const std::vector<BossLook> looks = BuildBossLooks();
  return looks;
}

// [SECTION] Coats

uint32_t Hash(int x, int y, uint32_t seed) {
  // Cell numbers can be negative at the edge of the spot grid. The casts wrap them in a defined
  // way, and unsigned products may overflow, so the result is the same on each run and a coat
  // always comes out alike.
  uint32_t h = static_cast<uint32_t>(x) * 73856093u ^ static_cast<uint32_t>(y) * 19349663u ^
               seed * 83492791u;
  h ^= h >> 13;
  h *= 0x5bd1e995u;
  h ^= h >> 15;
  return h;
}

float Random01(int x, int y, uint32_t seed) {
  // Uses the low 16 bits, so the result can be exactly 0 and exactly 1.
  return static_cast<float>(Hash(x, y, seed) & 0xffffu) / 65535.f;
}

/// Distance to the nearest of a jittered grid of spots, in cells.
float SpotDistance(float u, float v, float cells, float rows, uint32_t seed) {
  const float x = u * cells;
  const float y = v * rows;
  // Larger than any distance that can occur, since the point's own cell holds a spot at most 1.13
  // cells away. A spot outside the nine cells searched is at least 1.2 away, so the nearest is not
  // missed.
  float best = 9.f;
  for (int dy = -1; dy <= 1; ++dy) {
    for (int dx = -1; dx <= 1; ++dx) {
      const int cx = static_cast<int>(std::floor(x)) + dx;
      const int cy = static_cast<int>(std::floor(y)) + dy;
      // Each spot keeps between 0.2 and 0.8 of its cell, so neighbours do not run together. The
      // row's offset uses another seed, as otherwise both offsets would be equal and the spots
      // would line up on diagonals.
      const float px = static_cast<float>(cx) + 0.2f + 0.6f * Random01(cx, cy, seed);
      const float py = static_cast<float>(cy) + 0.2f + 0.6f * Random01(cx, cy, seed + 7u);
      best = std::min(best, std::hypot(x - px, y - py));
    }
  }
  return best;
}

// Eases from 0 at `from` to 1 at `to` with a flat start and end. The two limits must differ.
// Callers use 1 minus this to get a soft edge.
float Smooth(float from, float to, float x) {
  const float t = std::clamp((x - from) / (to - from), 0.f, 1.f);
  return t * t * (3.f - 2.f * t);
}

/// How strongly the coat's marks show at (u along, v round) of a region, 0 to 1.
float Marks(const CoatDescription& coat, int region, float u, float v) {
  // Keeps at least one repeat along the region, so a coat left at 0 still gives usable numbers
  // when its pattern is changed.
  const float n = std::max(coat.markCount, 1.f);
  switch (coat.pattern) {
    case CoatPattern::kPlain:
      return 0.f;
    case CoatPattern::kStripes: {
      // Bands wavering across the back, narrowing to points down the flanks; legs and tail
      // carry rings.
      const float count = region == 0 ? n : (region == 1 ? n * 0.35f : n * 0.55f);
      // Two sine waves of different lengths shift the stripes so that they do not look ruled. On
      // the body the v * v term below also slants them more the further down they go.
      const float wobble = 0.18f * std::sin(v * 9.f + u * 23.f) + 0.08f * std::sin(u * 61.f);
      const float phase = u * count + wobble + (region == 0 ? 0.35f * v * v : 0.f);
      const float f = phase - std::floor(phase);
      const float width = region == 0 ? 0.42f * (1.f - 0.8f * v) : (region == 1 ? 0.3f : 0.38f);
      // f is 0.5 on a stripe's middle line, and the distance from it is doubled to run from 0 to
      // 1. Half way down the body the width is 0.42 * 0.6 = 0.25, so the stripe is solid to 0.16
      // and gone at 0.25.
      const float band = 1.f - Smooth(width * 0.65f, width, std::abs(f - 0.5f) * 2.f);
      // Forked ends on every other stripe.
      const float fork = region == 0 && (static_cast<int>(std::floor(phase)) % 2 == 0) &&
                                 v > 0.45f && std::abs(f - 0.5f) < 0.06f
                             ? 0.f
                             : 1.f;
      // The body's stripes stop at v 0.8, which leaves the belly clear. Legs and tail have no such
      // limit, so their rings close all the way round.
      return region == 0 && v > 0.8f ? 0.f : band * fork;
    }
    case CoatPattern::kSpots:
    case CoatPattern::kRosettes: {
      const float rows = region == 0 ? n * 0.45f : n * 0.2f;
      // The region goes into the seed, so body, legs and tail each get their own arrangement.
      // Distances are in cells, which means that more marks also means smaller ones.
      const float d = SpotDistance(u, v, n, rows, static_cast<uint32_t>(region) + 1u);
      const float spot = 1.f - Smooth(0.22f, 0.3f, d);
      if (coat.pattern == CoatPattern::kSpots) return spot;
      // A ring about 0.3 of a cell from the spot's centre, solid from 0.22 to 0.38 and gone beyond
      // 0.17 and 0.43. The inside keeps the base colour.
      const float ring = 1.f - Smooth(0.08f, 0.13f, std::abs(d - 0.3f));
      return ring;
    }
    case CoatPattern::kBands: {
      const float phase = u * n;
      const float f = phase - std::floor(phase);
      // Only the rear 0.55 of the body is banded; legs, tail and the front stay plain. Each band
      // is solid over 60 percent of its repeat and fades out over another 10 percent on either
      // side.
      return region == 0 && u < 0.55f ? 1.f - Smooth(0.3f, 0.4f, std::abs(f - 0.5f)) : 0.f;
    }
  }
  return 0.f;
}

// Writes one texel. The fourth byte holds the tint, not an opacity, so the colour's own alpha is
// dropped. The position must lie inside the image, whose bytes must already be allocated.
void Put(TextureImage& image, int x, int y, Color c, float tint) {
  uint8_t* p = &image.rgba[static_cast<size_t>((y * image.width + x) * 4)];
  auto byte = [](float f) {
    // The clamp matters because fur grain can lift a colour above 1, and such a value would not
    // fit a byte. Rounding to nearest takes 0.5 to 128.
    return static_cast<uint8_t>(std::lround(std::clamp(f, 0.f, 1.f) * 255.f));
  };
  p[0] = byte(c.r);
  p[1] = byte(c.g);
  p[2] = byte(c.b);
  p[3] = byte(tint);
}

std::map<std::string, TextureImage, std::less<>> BuildCoats() {
  std::map<std::string, TextureImage, std::less<>> coats;
  for (const CreatureKind& kind : AllKinds()) {
    // Names must differ, since emplace keeps the first entry and ignores a later one with the same
    // name.
    coats.emplace(CreatureModels::CoatName(kind.meshId),
                  CreatureModels::PaintCoat(kind.description.coat));
  }
  for (const BossLook& look : AllBossLooks()) {
    coats.emplace(CreatureModels::CoatName(look.meshId),
                  CreatureModels::PaintCoat(look.description.coat));
  }
  // The cat's coats, by the names of its coat materials: the base fur takes the material's
  // colour, the marks and the belly keep their own.
  CoatDescription tiger = Cat().coat;
  coats.emplace("Coat_Tiger", CreatureModels::PaintCoat(tiger));
  // Each of these starts from the tiger's coat, so it stays tinted and keeps the stripes unless it
  // says otherwise. The tail's tip is set from the mark separately, because copying the coat
  // leaves it at the tiger's colour.
  CoatDescription snow = tiger;
  snow.mark = {0.22f, 0.22f, 0.25f};
  snow.tailTip = snow.mark;
  snow.belly = {0.98f, 0.98f, 1.f};
  coats.emplace("Coat_Snow", CreatureModels::PaintCoat(snow));
  CoatDescription golden = tiger;
  golden.pattern = CoatPattern::kRosettes;
  golden.markCount = 16.f;
  golden.mark = {0.35f, 0.22f, 0.08f};
  golden.tailTip = golden.mark;
  coats.emplace("Coat_Golden", CreatureModels::PaintCoat(golden));
  CoatDescription black = tiger;
  black.mark = {0.03f, 0.03f, 0.03f};
  black.belly = {0.16f, 0.15f, 0.16f};
  black.tailTip = black.mark;
  coats.emplace("Coat_Black", CreatureModels::PaintCoat(black));
  return coats;
}

const std::map<std::string, TextureImage, std::less<>>& AllCoats() {
  // The first call paints all the coats, so it costs far more than later ones, which only return
  // the map.
  static const std::map<std::string, TextureImage, std::less<>> coats = BuildCoats();
  return coats;
}

}  // namespace

std::span<const CreatureKind> CreatureModels::Kinds() { return AllKinds(); }

// Returns null for a type without a creature here. A pointer that is returned stays valid, since
// the list does not change.
const CreatureKind* CreatureModels::Find(Constants::EnemyType type) {
  for (const CreatureKind& kind : AllKinds()) {
    if (kind.type == type) return &kind;
  }
  return nullptr;
}

std::span<const BossLook> CreatureModels::BossLooks() { return AllBossLooks(); }

// Null when the boss has no look of its own. The search compares the boss kind, not the creature
// it is built from.
const BossLook* CreatureModels::FindBoss(Constants::EnemyBossType boss) {
  for (const BossLook& look : AllBossLooks()) {
    if (look.boss == boss) return &look;
  }
  return nullptr;
}

CreatureDescription CreatureModels::BigCat() { return Cat(); }

PosedModel CreatureModels::Build(const CreatureDescription& description, float scale,
                                 std::string coat) {
  // Any rig other than fish or bird goes to Quadruped, crawlers included.
  PosedModel model = description.rig == Rig::kFish   ? Fish(description)
                     : description.rig == Rig::kBird ? Bird(description)
                                                     : Quadruped(description);
  for (PosedPart& part : model.parts) {
    // Positions and pivots must be scaled alike, or the parts would swing about the wrong points.
    // Normals and coat coordinates do not depend on size and are left as they are.
    for (Vector3& p : part.mesh.positions) p = p * scale;
    part.pivot = part.pivot * scale;
  }
  model.headJoint = model.headJoint * scale;
  model.bodyHeight *= scale;
  model.bodyRadius *= scale;
  model.length *= scale;
  // Only the name is stored. It is not checked against the painted coats, so a misspelt one shows
  // up as null from FindCoat.
  model.coat = std::move(coat);
  return model;
}

std::string CreatureModels::CoatName(std::string_view meshId) {
  return "Coat_" + std::string(meshId);
}

const TextureImage* CreatureModels::FindCoat(std::string_view name) {
  const auto& coats = AllCoats();
  // The map compares without a fixed key type, so the view is looked up without making a string of
  // it first.
  auto it = coats.find(name);
  return it == coats.end() ? nullptr : &it->second;
}

std::vector<std::string_view> CreatureModels::CoatNames() {
  std::vector<std::string_view> names;
  // The views point at the map's own keys, which live as long as the map. They come out in
  // alphabetical order.
  for (const auto& [name, image] : AllCoats()) names.emplace_back(name);
  return names;
}

// Works out each texel in layers, later ones covering earlier ones: base, pale underside, pattern,
// scars, then feet or tail tip. Alongside the colour it tracks how much of the tinted base is
// still visible. It uses no state beyond its argument, so equal coats give equal images.
TextureImage CreatureModels::PaintCoat(const CoatDescription& coat) {
  TextureImage image;
  image.width = kCoatWidth;
  image.height = kCoatHeight;
  image.rgba.assign(static_cast<size_t>(kCoatWidth * kCoatHeight * 4), 0);
  // The same split as in CoatUv, but in whole rows. The height has to be a multiple of four for
  // the two to agree.
  const int bodyRows = kCoatHeight / 2;
  const int limbRows = kCoatHeight / 4;
  for (int y = 0; y < kCoatHeight; ++y) {
    const int region = y < bodyRows ? 0 : (y < bodyRows + limbRows ? 1 : 2);
    const int top = region == 0 ? 0 : (region == 1 ? bodyRows : bodyRows + limbRows);
    const int rows = region == 0 ? bodyRows : limbRows;
    // Divided by rows - 1 so that a region's first row is v 0 and its last is v 1, which matches
    // the texel middles that CoatUv aims at. The same holds for u.
    const float v = static_cast<float>(y - top) / static_cast<float>(rows - 1);
    for (int x = 0; x < kCoatWidth; ++x) {
      const float u = static_cast<float>(x) / static_cast<float>(kCoatWidth - 1);
      // Fur grain: a little light and dark texel to texel.
      const float grain = 0.93f + 0.12f * Random01(x, y, 3u);
      Color c = coat.base * grain;
      // Starts full on a tinted coat and at zero on others. Each layer that covers the base
      // multiplies it down, so marks and belly keep their own colours.
      float tint = coat.tinted ? 1.f : 0.f;
      float pale = 0.f;
      if (region == 0) {
        pale = Smooth(0.58f, 0.75f, v);
        // The chin and throat are pale too.
        pale = std::max(pale, Smooth(0.45f, 0.6f, v) * Smooth(0.8f, 0.9f, u));
      } else if (region == 1) {
        // On a leg v runs from front to back, so the paler fur is on the rear side. It reaches
        // only 0.6 of the belly colour, so the leg keeps some of the base.
        pale = 0.6f * Smooth(0.6f, 0.9f, v);
      } else {
        pale = 0.7f * Smooth(0.7f, 0.95f, v);
      }
      c = Mix(c, coat.belly * grain, pale);
      tint *= 1.f - pale;
      const float mark = Marks(coat, region, u, v);
      c = Mix(c, coat.mark, mark);
      tint *= 1.f - mark;
      if (region == 0 && coat.scars > 0) {
        // Parallel slashes raking down and back over the flank, from the spine half way down.
        float scar = 0.f;
        for (int k = 0; k < coat.scars; ++k) {
          // Zero on the slash's middle line. The first slash is at u 0.4 where v is 0.3 and at u
          // 0.356 where v is 0.5, so it leans to the rear as it goes down. Each further one starts
          // 0.055 nearer the head.
          const float along = u - (0.4f + 0.055f * static_cast<float>(k)) + 0.22f * (v - 0.3f);
          const float line = 1.f - Smooth(0.005f, 0.013f, std::abs(along));
          // The largest value is kept, not the sum, so slashes that touch do not add up past full
          // strength. Each fades in below the spine and is gone at v 0.58.
          scar = std::max(scar, line * Smooth(0.08f, 0.16f, v) * (1.f - Smooth(0.5f, 0.58f, v)));
        }
        c = Mix(c, coat.scar, scar * 0.9f);
        tint *= 1.f - scar;
      }
      if (region == 1 && u > 0.9f) {
        // Replaces the colour outright, so stripes or spots do not run onto the feet. The tint is
        // set again as well, because the layers before it may have lowered it.
        c = coat.feet * grain;
        tint = coat.tinted ? 1.f : 0.f;
      }
      if (region == 2) {
        // The tip fades in from u 0.8 to 0.86, over any rings there, and takes the tint away as it
        // does so.
        const float tip = Smooth(0.8f, 0.86f, u);
        c = Mix(c, coat.tailTip, tip);
        tint *= 1.f - tip;
      }
      c.a = 1.f;
      Put(image, x, y, c, tint);
    }
  }
  return image;
}

}  // namespace world
