#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/math/bounds.h"
#include "engine/math/color.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"

namespace world {

/// A triangle mesh in its object's local space. Vertex colours are multiplied by the
/// renderer's material colour, so a many-part prop (a bonfire's logs and flames) can carry its
/// own palette while a plain shape stays white and takes the material's colour alone.
struct MeshData {
  std::vector<engine::Vector3> positions;
  std::vector<engine::Vector3> normals;
  std::vector<engine::Color> colors;
  /// Per vertex, how much it shines by its own light (flames, embers): 0 is lit by the scene
  /// alone, 1 keeps its full colour in the dark. Empty when nothing in the mesh glows.
  std::vector<float> glow;
  /// Per vertex, where it reads its coat texture (0..1 both ways); negative for a vertex that
  /// wears no coat (horns, hooves, eyes). Empty when nothing in the mesh is coated.
  std::vector<engine::Vector2> uvs;
  std::vector<uint32_t> indices;  // three per triangle

  /// The glow of vertex `i` (0 when the mesh has none).
  float GlowAt(size_t i) const { return i < glow.size() ? glow[i] : 0.f; }
  /// The coat texture coordinate of vertex `i` ((-1, -1) when it wears none).
  engine::Vector2 UvAt(size_t i) const { return i < uvs.size() ? uvs[i] : kNoCoat; }

  static constexpr engine::Vector2 kNoCoat{-1.f, -1.f};

  engine::Bounds bounds() const;
};

/// A texture: RGBA, 8 bits a channel, rows from the top. For a coat, alpha says how much of
/// the renderer's material colour tints the texel (1 for a tinted coat's base fur, 0
/// elsewhere); its columns run along the part (the body from rump to nose, a leg from hip to
/// foot, the tail from root to tip), its top half's rows from the spine down to the belly, then
/// a quarter for the legs and a quarter for the tail, each from the top of the limb round to
/// its underside.
struct TextureImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;

  engine::Color At(int x, int y) const;
};

/// Mesh ids the scenes use. "Terrain" and "Water" are drawn from their colliders by the front
/// end, so they have no mesh data here.
namespace mesh_ids {
inline constexpr std::string_view kTerrain = "Terrain";
inline constexpr std::string_view kWater = "Water";
inline constexpr std::string_view kBonfire = "Bonfire";
inline constexpr std::string_view kBox = "Box";
inline constexpr std::string_view kSphere = "Sphere";
inline constexpr std::string_view kCapsule = "Capsule";
inline constexpr std::string_view kCone = "Cone";
inline constexpr std::string_view kCylinder = "Cylinder";
inline constexpr std::string_view kBigCat = "BigCat";
inline constexpr std::string_view kBigCatCub = "BigCatCub";
inline constexpr std::string_view kMushroom = "Mushroom";
inline constexpr std::string_view kTreeConifer = "Tree_Conifer";
inline constexpr std::string_view kTreeBroadleaf = "Tree_Broadleaf";
inline constexpr std::string_view kTreeBirch = "Tree_Birch";
inline constexpr std::string_view kTreePine = "Tree_Pine";
inline constexpr std::string_view kRock = "Rock";
/// A rough-hewn block of stone filling the unit cube (walls, ledges, a cave's roof).
inline constexpr std::string_view kStoneBlock = "StoneBlock";
inline constexpr std::string_view kGrassTuft = "GrassTuft";
/// A glowing mote, about 0.16 units across, that shines in the dark.
inline constexpr std::string_view kFirefly = "Firefly";
/// Two pairs of wings in a shallow V over a slim body, about 0.45 units across.
inline constexpr std::string_view kButterfly = "Butterfly";
}  // namespace mesh_ids

/// The world's procedural meshes, built by code on first use and kept for the process.
class ProceduralMeshes {
 public:
  ProceduralMeshes() = delete;

  /// Null for an id with no procedural mesh ("Terrain", "Water" and unknown ids).
  static const MeshData* Find(std::string_view meshId);
  /// Every id Find knows.
  static std::vector<std::string_view> Ids();
  /// Registers each mesh's bounds with engine::MeshBounds so renderers given only an id cull
  /// by the right size. Safe to call more than once.
  static void RegisterBounds();

  // Shapes, each centred on the origin unless said otherwise (world units).
  /// Edge lengths `size`.
  static MeshData Box(engine::Vector3 size, engine::Color color = engine::Color::white);
  static MeshData Sphere(float radius, int slices, int stacks,
                         engine::Color color = engine::Color::white);
  /// Along Y, total `height` (caps included, at least 2 * radius).
  static MeshData Capsule(float radius, float height, int slices, int stacks,
                          engine::Color color = engine::Color::white);
  /// Along Y, base at y = 0, tip at y = `height`.
  static MeshData Cone(float radius, float height, int slices,
                       engine::Color color = engine::Color::white);
  /// Along Y, centred, with caps.
  static MeshData Cylinder(float radius, float height, int slices,
                           engine::Color color = engine::Color::white);
  /// The bonfire: a ring of stones, crossed logs and layered flames, base at y = 0, about 1.5
  /// units across.
  static MeshData Bonfire();
  /// The big cat: body, head, ears, legs and tail, striped; `scale` 1 is an adult.
  static MeshData BigCat(float scale);
  static MeshData Mushroom();
  /// A fir: a tapering trunk under four drooping star-shaped tiers of needles, base at y = 0,
  /// about 7 units tall.
  static MeshData ConiferTree();
  /// A leafy tree: a trunk with boughs and a lumpy, faceted crown, base at y = 0, about 7
  /// units tall.
  static MeshData BroadleafTree();
  /// A birch: a slim white trunk with dark bands and a narrow light crown, about 7 units tall.
  static MeshData BirchTree();
  /// A pine: a tall bare trunk under a flat crown, about 7.5 units tall.
  static MeshData PineTree();
  /// A boulder cleaved into flat faces, mossy on top, about 2 units across and 1.3 high,
  /// centred on the origin.
  static MeshData Rock();
  /// The unit cube (centred) as rough-hewn stone, inside the cube everywhere; white-grey so
  /// the material's colour gives the stone.
  static MeshData StoneBlock();
  /// A tuft of grass blades leaning out from one spot, base at y = 0, about 0.6 units tall.
  static MeshData GrassTuft();

  /// A small sphere glowing by its own light, warm yellow-green.
  static MeshData Firefly();
  /// A butterfly with wings of `color`, its body along Z, wings raised in a V.
  static MeshData Butterfly(engine::Color color);

  /// A tiling texture of grain and pebbles laid over the terrain: grey, 128 is no change.
  static const TextureImage& GroundDetail();

  /// Appends `part` moved by `offset` and turned by `rotation` (normals follow), its
  /// vertices glowing by `glow` when the part has no glow of its own.
  static void Append(MeshData& into, const MeshData& part, engine::Vector3 offset,
                     engine::Quaternion rotation, float glow = 0.f);
};

}  // namespace world
