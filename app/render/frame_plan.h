#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "app/render/day_sky.h"
#include "engine/math/color.h"
#include "engine/math/matrix4x4.h"
#include "engine/math/rect.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"
#include "world/meshes/posed_models.h"
#include "world/meshes/skinned_models.h"

namespace engine {
class GameObject;
class TerrainCollider;
}  // namespace engine

namespace app {

/// Everything one frame of the 3D view draws, gathered on the CPU from the running scene
/// (cameras, lights, visible renderers, particles, world-space bars). No GL here, so tests and
/// benchmarks build it headless. Pointers in it are good for the frame it was built in only.
struct FramePlan {
  struct Instance {
    engine::Matrix4x4 model;
    engine::Color color;
  };
  /// Every visible renderer of one procedural mesh (part -1), of one animated model drawn
  /// skinned (kSkinned) or of one part of a posed model (its index in the model's parts), in
  /// one coat: one instanced draw.
  struct Batch {
    std::string meshId;
    int part = -1;
    /// Level of detail: 0 the mesh itself, each further level coarser (FramePlanner::kLodCells).
    int lod = 0;
    std::vector<Instance> instances;
    /// The coat texture's name; empty for a mesh that wears none.
    std::string coat;
    /// The coat is sampled at uv * coatScale + coatOffset (its material's texture offset).
    engine::Vector2 coatScale = engine::Vector2::one;
    engine::Vector2 coatOffset = engine::Vector2::zero;
    /// A texture drawn over the coat from a further material slot (a tattoo); empty for none.
    std::string overlay;
    engine::Vector2 overlayScale = engine::Vector2::one;
    engine::Vector2 overlayOffset = engine::Vector2::zero;
    engine::Color overlayTint = engine::Color::white;  ///< alpha scales the overlay's own
    /// For a skinned model's batch (part kSkinned): each instance's bone matrices (model
    /// space), one after another, each as its top three rows of four.
    std::vector<float> bones;
    int boneCount = 0;
  };
  /// The part of a batch that draws a skinned model whole, bent by its bones.
  static constexpr int kSkinned = -2;
  struct WaterSurface {
    engine::Vector3 center;  ///< of the surface, world units
    float width = 0.f;       ///< along X
    float depth = 0.f;       ///< along Z
    engine::Color tint;
    /// Whether each side (-X, +X, -Z, +Z) fades out towards its edge. A side that meets another
    /// surface at the same height stays solid, so a river of several boxes shows no seams.
    bool softEdges[4] = {true, true, true, true};
  };
  /// A camera-facing quad: particles (round) and world-space bars (square).
  struct Billboard {
    engine::Vector3 center;
    engine::Vector3 right;  ///< half the width, world units
    engine::Vector3 up;     ///< half the height
    engine::Color color;
    bool round = true;
  };

  /// The sun's shadow map for this frame: a square orthographic view along the light that
  /// covers the nearer part of the camera's view, out to the quality's shadow distance.
  struct Shadow {
    bool enabled = false;  ///< the light casts shadows and the quality draws them
    bool soft = false;     ///< filtered over several map texels rather than one
    int mapSize = 0;       ///< texels per side
    float distance = 0.f;  ///< world units from the camera; shadows fade out before it
    engine::Matrix4x4 lightViewProjection;  ///< world to the map's clip space
    /// The sphere the map covers (ShadowViewProjection's): only what is in it casts.
    engine::Vector3 centre;
    float radius = 0.f;
  };

  bool hasCamera = false;
  engine::Rect viewport;  ///< pixels, origin bottom-left
  engine::Matrix4x4 view;
  engine::Matrix4x4 projection;
  engine::Vector3 cameraPosition;
  engine::Color clearColor;

  DaySky sky;
  /// Towards the light; from the scene's first enabled directional light, else the sky's sun.
  engine::Vector3 lightDirection;
  engine::Color lightColor = engine::Color::white;
  float lightIntensity = 1.f;
  Shadow shadow;

  const engine::TerrainCollider* terrain = nullptr;
  /// Pixels of height the terrain's coarser levels of detail may stray from its full grid.
  float terrainTolerance = 1.f;
  /// The ground and the water shaded the cheaper way (the quality's choice).
  bool simpleSurfaces = false;
  std::vector<WaterSurface> water;
  std::vector<Batch> batches;  ///< sorted by mesh id, part, level, then surface (SurfaceLess)
  /// What casts into the shadow map: the drawn meshes near enough to the camera to cast a
  /// shadow that shows, by mesh, part and level only (depth needs no coats).
  std::vector<Batch> shadowBatches;
  std::vector<Billboard> billboards;

  /// Each drawn posed model's easing between animator states, kept from frame to frame; a
  /// model not drawn in a frame loses its entry.
  std::unordered_map<const engine::GameObject*, world::SkinBlend> blends;

  /// Further cameras over the main view, each drawn into its own viewport after it (meshes
  /// only, unshadowed): a menu's preview model.
  std::vector<FramePlan> insets;

  int visibleRenderers = 0;
  /// Visible renderers left out: too small on screen to show, hidden by the fog, beyond the
  /// quality's draw distance or of the grass it thins.
  int culledRenderers = 0;
  /// Renderers whose mesh id has no procedural mesh (skipped, counted so a missing mesh shows).
  int unknownMeshes = 0;
};

/// Orders batches of one mesh part by how they are textured: coat, its placement, then overlay.
bool SurfaceLess(const FramePlan::Batch& a, const FramePlan::Batch& b);
bool SameSurface(const FramePlan::Batch& a, const FramePlan::Batch& b);

/// Builds the plan from the running runtime's scene for a drawable of the Screen's size.
class FramePlanner {
 public:
  /// Each coarser level's cluster size, as a share of the mesh's radius (MeshLod::Simplify).
  static constexpr float kLodCells[] = {0.f, 1.f / 12.f, 1.f / 5.f, 1.f / 2.5f};
  static constexpr int kLodLevels = 4;
  /// How a mesh of `radius` (world units) at `distance` is drawn with the quality's `lodBias`:
  /// -1 not at all (smaller than a pixel), else its level of detail. `pixelsPerUnit` is what a
  /// world unit one unit before the eye covers on screen.
  static int LodFor(float radius, float distance, float pixelsPerUnit, float lodBias);
  /// Shadow map texels per side for the quality's texture limit (each step halves it).
  static int ShadowMapSize(int masterTextureLimit);
  /// The map's view for a light shining back along `towardLight`, around the part of the view
  /// from `cameraPosition` along `cameraForward` nearer than `distance`. Snapped to whole
  /// texels, so a moving camera does not make shadow edges crawl.
  static engine::Matrix4x4 ShadowViewProjection(engine::Vector3 towardLight,
                                                engine::Vector3 cameraPosition,
                                                engine::Vector3 cameraForward, float distance,
                                                int mapSize);
  /// Reuses `plan`'s storage.
  static void Build(const DaySky& sky, FramePlan& plan);
};

}  // namespace app
