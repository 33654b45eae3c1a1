/*
 * Models quest items, characters and props by overlapping boxes, spheres, cones, cylinders and
 * capsules in one mesh per object. Each builder starts an empty mesh and passes its parts through
 * one helper that places, turns and lights them. The parts are not welded: seams are hidden by
 * sinking one shape into another or letting it stand slightly proud. White parts show the
 * material's colour unchanged, while coloured parts are multiplied by it. The builders share no
 * state, and the function at the end runs them all and pairs each result with its id.
 */
#include "world/meshes/quest_models.h"

#include <cmath>

namespace world {
namespace {

using engine::Color;
using engine::Quaternion;
using engine::Vector3;
using M = ProceduralMeshes;

/// `c` darkened or lightened by `s`, as opaque as before.
Color Shade(Color c, float s) { return {c.r * s, c.g * s, c.b * s, c.a}; }

// The turn is about the part's own origin and comes before the move. Boxes, cylinders, spheres and
// capsules are centred, so a box 0.7 tall stands on the ground at y = 0.35; a cone starts at its
// base, so `at` is where the base goes.
void Add(MeshData& into, const MeshData& part, Vector3 at, Quaternion turn = Quaternion::identity,
         float glow = 0.f) {
  M::Append(into, part, at, turn, glow);
}

// Items carry their own colours; the material tints the whole (a book's cover, a gem's stone).

MeshData Book() {
  MeshData m;
  const Color cover{1.f, 1.f, 1.f};
  const Color pages{0.95f, 0.92f, 0.8f};
  Add(m, M::Box({0.8f, 0.04f, 0.6f}, cover), {0.f, 0.02f, 0.f});
  // The pages fill the gap between the covers, 0.04 to 0.20, and their 0.02 shift in x brings them
  // flush with the covers' opening edge at x = 0.4.
  Add(m, M::Box({0.76f, 0.16f, 0.56f}, pages), {0.02f, 0.12f, 0.f});
  Add(m, M::Box({0.8f, 0.04f, 0.6f}, cover), {0.f, 0.22f, 0.f});
  Add(m, M::Box({0.06f, 0.24f, 0.6f}, Shade(cover, 0.8f)), {-0.4f, 0.12f, 0.f});
  // A clasp and a sigil on the cover.
  Add(m, M::Box({0.06f, 0.12f, 0.1f}, {0.9f, 0.75f, 0.2f}), {0.41f, 0.12f, 0.f},
      Quaternion::identity, 0.3f);
  // The centre lies just above the cover's top at 0.24, so about half the sphere shows as a raised
  // dome.
  Add(m, M::Sphere(0.09f, 10, 6, {0.95f, 0.85f, 0.3f}), {0.05f, 0.245f, 0.f}, Quaternion::identity,
      0.5f);
  return m;
}

MeshData Chest() {
  MeshData m;
  const Color wood{1.f, 1.f, 1.f};
  const Color iron{0.35f, 0.33f, 0.3f};
  Add(m, M::Box({1.4f, 0.7f, 0.9f}, wood), {0.f, 0.35f, 0.f});
  // Laid along X with a radius of half the chest's depth, the cylinder hides its lower half in the
  // box and leaves a rounded lid rising to 1.15.
  Add(m, M::Cylinder(0.45f, 1.4f, 16, Shade(wood, 0.9f)), {0.f, 0.7f, 0.f},
      Quaternion::AngleAxis(90.f, Vector3::forward));
  for (float x : {-0.5f, 0.5f}) {
    // The bands are 0.04 larger than the wood in depth and across the lid, so they stand 0.02
    // proud instead of sharing its surfaces.
    Add(m, M::Box({0.1f, 0.74f, 0.94f}, iron), {x, 0.35f, 0.f});
    Add(m, M::Cylinder(0.47f, 0.1f, 16, iron), {x, 0.7f, 0.f},
        Quaternion::AngleAxis(90.f, Vector3::forward));
  }
  Add(m, M::Box({0.2f, 0.25f, 0.06f}, {0.9f, 0.75f, 0.2f}), {0.f, 0.62f, 0.47f},
      Quaternion::identity, 0.3f);
  return m;
}

MeshData Gem() {
  MeshData m;
  const Color stone{1.f, 1.f, 1.f};
  // Turned over, the cone points down to y = -0.5 from a rim at 0. All three parts use the same
  // radius and 8 slices so that their rims match; change them together.
  Add(m, M::Cone(0.35f, 0.5f, 8, stone), {0.f, 0.f, 0.f},
      Quaternion::AngleAxis(180.f, Vector3::right), 0.45f);
  Add(m, M::Cylinder(0.35f, 0.1f, 8, stone), {0.f, 0.05f, 0.f}, Quaternion::identity, 0.45f);
  Add(m, M::Cone(0.35f, 0.25f, 8, Shade(stone, 1.1f)), {0.f, 0.1f, 0.f}, Quaternion::identity,
      0.45f);
  return m;
}

MeshData Claw() {
  MeshData m;
  const Color bone{0.95f, 0.9f, 0.8f};
  Add(m, M::Box({0.5f, 0.12f, 0.3f}, {0.5f, 0.3f, 0.2f}), {0.f, 0.06f, 0.f});
  for (int i = 0; i < 3; ++i) {
    const float x = -0.16f + 0.16f * static_cast<float>(i);
    Add(m, M::Cone(0.06f, 0.5f, 8, bone), {x, 0.1f, 0.1f}, Quaternion::Euler(35.f, 0.f, 0.f));
    // The first cone, leaning 35 degrees, ends near y = 0.51, z = 0.39. This one starts about
    // there and, at 110 degrees, points forward and slightly down, which makes the talon's hook.
    Add(m, M::Cone(0.04f, 0.2f, 8, bone), {x, 0.48f, 0.4f}, Quaternion::Euler(110.f, 0.f, 0.f));
  }
  return m;
}

MeshData Seeds() {
  MeshData m;
  const Color seed{0.7f, 0.4f, 0.9f};
  // Four seeds lie near the ground and two rest above them at about y = 0.25.
  const Vector3 at[] = {{0.f, 0.1f, 0.f},       {0.18f, 0.08f, 0.05f},   {-0.15f, 0.08f, 0.1f},
                        {0.05f, 0.08f, -0.17f}, {-0.08f, 0.25f, -0.02f}, {0.1f, 0.24f, 0.08f}};
  for (const Vector3& p : at) Add(m, M::Sphere(0.1f, 10, 6, seed), p, Quaternion::identity, 0.4f);
  return m;
}

MeshData Cauldron() {
  MeshData m;
  const Color iron{0.3f, 0.3f, 0.34f};
  Add(m, M::Sphere(0.4f, 16, 10, iron), {0.f, 0.5f, 0.f});
  Add(m, M::Cylinder(0.36f, 0.08f, 16, Shade(iron, 1.3f)), {0.f, 0.84f, 0.f});
  Add(m, M::Cylinder(0.3f, 0.04f, 16, {0.3f, 0.6f, 1.f}), {0.f, 0.87f, 0.f}, Quaternion::identity,
      0.7f);
  for (int i = 0; i < 3; ++i) {
    // 2.0944 radians is a third of a turn, so the legs stand evenly spaced, the first towards +Z.
    // Their tops at y = 0.3 end inside the bowl.
    const float a = static_cast<float>(i) * 2.0944f;
    Add(m, M::Cylinder(0.04f, 0.3f, 6, iron), {0.3f * std::sin(a), 0.15f, 0.3f * std::cos(a)});
  }
  return m;
}

MeshData Feather() {
  MeshData m;
  const Color vane{0.3f, 0.85f, 0.35f};
  const Quaternion lean = Quaternion::Euler(0.f, 0.f, 20.f);
  // The offset is turned by `lean` as well as the part, so the feather tips as one piece about the
  // quill's foot at the origin. Turning the parts alone would tilt each in place along an upright
  // line.
  Add(m, M::Cylinder(0.02f, 1.1f, 6, {0.95f, 0.95f, 0.85f}), lean * Vector3{0.f, 0.55f, 0.f}, lean);
  for (int i = 0; i < 6; ++i) {
    const float y = 0.25f + 0.13f * static_cast<float>(i);
    // Widest in the middle and narrower towards both ends: 0.185 for i = 0 and 5, 0.245 for i = 2
    // and 3. The 0.13 step leaves 0.01 between the 0.12 tall blocks.
    const float w = 0.26f - 0.03f * std::abs(static_cast<float>(i) - 2.5f);
    Add(m, M::Box({w, 0.12f, 0.02f}, Shade(vane, (0.85f + 0.04f * static_cast<float>(i)))),
        lean * Vector3{0.f, y, 0.f}, lean, 0.15f);
  }
  return m;
}

MeshData Potion() {
  MeshData m;
  // The origin is the middle of the round bowl, not of the whole bottle, which reaches from -0.2
  // to 0.38.
  Add(m, M::Sphere(0.2f, 14, 10, {1.f, 1.f, 1.f}), {0.f, 0.f, 0.f}, Quaternion::identity, 0.5f);
  Add(m, M::Cylinder(0.06f, 0.18f, 10, {0.8f, 0.9f, 0.95f}), {0.f, 0.24f, 0.f});
  Add(m, M::Cylinder(0.07f, 0.06f, 10, {0.5f, 0.35f, 0.2f}), {0.f, 0.35f, 0.f});
  return m;
}

MeshData Key() {
  MeshData m;
  const Color metal{1.f, 1.f, 1.f};
  // The quarter turn about X makes the disc face along Z, in the same plane as the shaft and
  // teeth.
  Add(m, M::Cylinder(0.14f, 0.05f, 14, metal), {0.f, 0.25f, 0.f},
      Quaternion::AngleAxis(90.f, Vector3::right), 0.2f);
  Add(m, M::Cylinder(0.035f, 0.5f, 8, metal), {0.f, -0.05f, 0.f}, Quaternion::identity, 0.2f);
  Add(m, M::Box({0.12f, 0.05f, 0.04f}, metal), {0.07f, -0.22f, 0.f}, Quaternion::identity, 0.2f);
  Add(m, M::Box({0.09f, 0.05f, 0.04f}, metal), {0.06f, -0.12f, 0.f}, Quaternion::identity, 0.2f);
  return m;
}

MeshData Nymph() {
  MeshData m;
  const Color skin{0.85f, 0.95f, 0.8f};
  const Color dress{0.55f, 0.85f, 0.6f};
  const Color wing{0.8f, 0.95f, 1.f};
  Add(m, M::Cone(0.35f, 1.1f, 14, dress), {0.f, 0.f, 0.f});
  Add(m, M::Capsule(0.14f, 0.6f, 10, 4, skin), {0.f, 1.1f, 0.f});
  Add(m, M::Sphere(0.17f, 12, 8, skin), {0.f, 1.55f, 0.f});
  // Set higher and further back than the head, the larger sphere covers the crown but leaves the
  // face showing in front.
  Add(m, M::Sphere(0.2f, 12, 8, {0.95f, 0.8f, 0.4f}), {0.f, 1.6f, -0.05f});  // hair
  for (float side : {-1.f, 1.f}) {
    // Mirroring across x = 0 flips the Y and Z angles with `side`; an X angle, such as the arms'
    // -40, stays the same on both sides.
    Add(m, M::Box({0.6f, 0.5f, 0.02f}, wing), {0.32f * side, 1.25f, -0.18f},
        Quaternion::Euler(0.f, 25.f * side, 20.f * side), 0.5f);
    Add(m, M::Box({0.4f, 0.35f, 0.02f}, wing), {0.26f * side, 0.85f, -0.18f},
        Quaternion::Euler(0.f, 25.f * side, -25.f * side), 0.5f);
    Add(m, M::Capsule(0.05f, 0.55f, 6, 3, skin), {0.2f * side, 1.05f, 0.08f},
        Quaternion::Euler(-40.f, 0.f, 10.f * side));
  }
  return m;
}

MeshData Wizard() {
  MeshData m;
  const Color robe{0.25f, 0.25f, 0.65f};
  Add(m, M::Cone(0.55f, 1.5f, 16, robe), {0.f, 0.f, 0.f});
  Add(m, M::Sphere(0.2f, 12, 8, {0.95f, 0.8f, 0.7f}), {0.f, 1.5f, 0.f});
  // Upside down, the beard hangs from y = 1.45 to a point at 0.95.
  Add(m, M::Cone(0.17f, 0.5f, 10, {0.95f, 0.95f, 0.95f}), {0.f, 1.45f, 0.12f},
      Quaternion::AngleAxis(180.f, Vector3::right));  // beard
  Add(m, M::Cylinder(0.36f, 0.04f, 16, Shade(robe, 0.8f)), {0.f, 1.65f, 0.f});
  Add(m, M::Cone(0.22f, 0.65f, 14, Shade(robe, 0.8f)), {0.f, 1.66f, 0.f});
  Add(m, M::Cylinder(0.04f, 2.f, 8, {0.5f, 0.35f, 0.2f}), {0.45f, 1.f, 0.1f});  // staff
  Add(m, M::Sphere(0.1f, 10, 6, {0.5f, 0.9f, 1.f}), {0.45f, 2.05f, 0.1f}, Quaternion::identity,
      0.9f);
  return m;
}

MeshData Owl() {
  MeshData m;
  const Color feathers{0.55f, 0.42f, 0.3f};
  Add(m, M::Sphere(0.4f, 14, 10, feathers), {0.f, 0.45f, 0.f});
  Add(m, M::Sphere(0.3f, 14, 10, Shade(feathers, 1.1f)), {0.f, 0.95f, 0.f});
  // Only the front of this sphere shows: it reaches z = 0.45, just past the body's 0.4.
  Add(m, M::Sphere(0.25f, 12, 8, {0.9f, 0.85f, 0.7f}), {0.f, 0.45f, 0.2f});  // chest
  for (float side : {-1.f, 1.f}) {
    Add(m, M::Sphere(0.09f, 10, 6, {1.f, 0.85f, 0.2f}), {0.12f * side, 1.f, 0.25f},
        Quaternion::identity, 0.6f);
    Add(m, M::Cone(0.07f, 0.2f, 6, feathers), {0.17f * side, 1.18f, 0.f},
        Quaternion::Euler(0.f, 0.f, -20.f * side));
  }
  Add(m, M::Cone(0.05f, 0.12f, 6, {0.9f, 0.6f, 0.2f}), {0.f, 0.92f, 0.3f},
      Quaternion::Euler(90.f, 0.f, 0.f));
  return m;
}

MeshData Totem() {
  MeshData m;
  const Color stone{0.6f, 0.58f, 0.55f};
  Add(m, M::Box({0.7f, 1.8f, 0.7f}, stone), {0.f, 0.9f, 0.f});
  Add(m, M::Box({0.9f, 0.2f, 0.9f}, Shade(stone, 0.9f)), {0.f, 1.9f, 0.f});
  Add(m, M::Sphere(0.2f, 12, 8, {0.4f, 0.9f, 1.f}), {0.f, 2.2f, 0.f}, Quaternion::identity, 0.9f);
  return m;
}

MeshData QuestionMark() {
  MeshData m;
  const Color gold{1.f, 0.82f, 0.2f};
  // A "?" from blocks: the hook, the stem and the dot.
  const Vector3 blocks[] = {{-0.2f, 0.35f, 0.f}, {-0.1f, 0.48f, 0.f}, {0.1f, 0.48f, 0.f},
                            {0.2f, 0.35f, 0.f},  {0.12f, 0.2f, 0.f},  {0.f, 0.08f, 0.f},
                            {0.f, -0.08f, 0.f},  {0.f, -0.36f, 0.f}};
  // The stem's lowest block ends at -0.155 and the dot starts at -0.285; that gap keeps the dot
  // separate.
  for (const Vector3& b : blocks) {
    Add(m, M::Box({0.15f, 0.15f, 0.15f}, gold), b, Quaternion::identity, 0.7f);
  }
  return m;
}

MeshData Crate() {
  MeshData m;
  const Color wood{0.72f, 0.52f, 0.3f};
  Add(m, M::Box({1.f, 1.f, 1.f}, wood), {0.f, 0.f, 0.f});
  for (float y : {-0.45f, 0.45f}) {
    // The bands stand 0.01 proud of the sides but end at y = -0.5 and 0.5, so the crate keeps its
    // unit height.
    Add(m, M::Box({1.02f, 0.1f, 1.02f}, Shade(wood, 0.7f)), {0.f, y, 0.f});
  }
  return m;
}

}  // namespace

// The builders are private to this file, so a new model needs an entry here to be reachable. The
// ids are views of constants that last for the whole program; an id made from a temporary string
// would dangle.
std::vector<std::pair<std::string_view, MeshData>> BuildQuestMeshes() {
  namespace ids = quest_mesh_ids;
  std::vector<std::pair<std::string_view, MeshData>> meshes;
  meshes.emplace_back(ids::kBook, Book());
  meshes.emplace_back(ids::kChest, Chest());
  meshes.emplace_back(ids::kGem, Gem());
  meshes.emplace_back(ids::kClaw, Claw());
  meshes.emplace_back(ids::kSeeds, Seeds());
  meshes.emplace_back(ids::kCauldron, Cauldron());
  meshes.emplace_back(ids::kFeather, Feather());
  meshes.emplace_back(ids::kPotion, Potion());
  meshes.emplace_back(ids::kKey, Key());
  meshes.emplace_back(ids::kNymph, Nymph());
  meshes.emplace_back(ids::kWizard, Wizard());
  meshes.emplace_back(ids::kOwl, Owl());
  meshes.emplace_back(ids::kTotem, Totem());
  meshes.emplace_back(ids::kQuestionMark, QuestionMark());
  meshes.emplace_back(ids::kCrate, Crate());
  meshes.emplace_back(ids::kFog, M::Box({1.f, 1.f, 1.f}, {0.55f, 0.55f, 0.6f}));
  return meshes;
}

}  // namespace world
