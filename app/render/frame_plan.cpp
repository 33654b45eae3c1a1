#include "app/render/frame_plan.h"

#include <algorithm>
#include <cmath>
#include <tuple>
#include <unordered_set>

#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/kits/bar_widget.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/terrain_collider.h"
#include "engine/platform/quality_settings.h"
#include "engine/render/camera.h"
#include "engine/render/environment.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_simulation.h"
#include "engine/render/particle_system.h"
#include "engine/render/visibility_system.h"
#include "world/meshes/creature_models.h"
#include "world/meshes/posed_models.h"
#include "world/meshes/procedural_meshes.h"
#include "world/meshes/skinned_models.h"
#include "world/meshes/tattoo_textures.h"
#include "world/scenes/scene_contract.h"

namespace app {
namespace {

using engine::Vector3;

constexpr float kBarWidth = 1.2f;    // world units
constexpr float kBarHeight = 0.16f;  // world units

bool Drawn(const engine::Camera& camera, const engine::GameObject& object) {
  return (camera.cullingMask & (1 << (object.layer & 31))) != 0;
}

void FindLight(engine::Scene& scene, FramePlan& plan) {
  plan.lightDirection = plan.sky.sunDirection;
  plan.lightColor = plan.sky.sunColor;
  plan.lightIntensity = 1.f;
  plan.shadow = {};
  for (engine::Light* light : scene.Listed<engine::Light>()) {
    if (!light->enabled() || light->type != engine::LightType::kDirectional) continue;
    // The light shines along its forward; shading wants the way back to it.
    plan.lightDirection = -light->transform().forward();
    plan.lightColor = light->color;
    plan.lightIntensity = light->intensity;
    plan.sky.sunDirection = plan.lightDirection;
    plan.shadow.enabled = light->shadows != engine::LightShadows::kNone;
    plan.shadow.soft = light->shadows == engine::LightShadows::kSoft;
    break;
  }
  // The time of day, when the game sets one, moves the sun and dims it; a strike lights all.
  if (const engine::Environment* env = engine::Environment::Active()) {
    plan.lightDirection = plan.sky.sunDirection = env->sunDirection;
    plan.lightIntensity *= env->sunBrightness;
    plan.lightIntensity += env->flash;
  }
}

/// The look the game has set, over the renderer's own clear afternoon.
void TakeEnvironment(DaySky& sky) {
  const engine::Environment* env = engine::Environment::Active();
  if (!env) return;
  sky.zenith = env->zenith;
  sky.horizon = env->horizon;
  sky.ground = env->ground;
  sky.sunColor = env->sunColor;
  sky.sunDirection = env->sunDirection;
  sky.ambientSky = env->ambientSky + env->flash;
  sky.ambientGround = env->ambientGround + 0.5f * env->flash;
  sky.fogDensity = env->fogDensity;
}

auto SurfaceKey(const FramePlan::Batch& b) {
  return std::tie(b.coat, b.coatScale.x, b.coatScale.y, b.coatOffset.x, b.coatOffset.y, b.overlay,
                  b.overlayScale.x, b.overlayScale.y, b.overlayOffset.x, b.overlayOffset.y,
                  b.overlayTint.r, b.overlayTint.g, b.overlayTint.b, b.overlayTint.a);
}

/// The batch of `id`'s `part` at level `lod` textured as `surface` in `batches`, made in
/// sorted place when new.
FramePlan::Batch& BatchFor(std::vector<FramePlan::Batch>& batches, const std::string& id, int part,
                           int lod, const FramePlan::Batch& surface) {
  auto before = [&](const FramePlan::Batch& b) {
    const int order = b.meshId.compare(id);
    if (order != 0) return order < 0;
    if (b.part != part) return b.part < part;
    if (b.lod != lod) return b.lod < lod;
    return SurfaceLess(b, surface);
  };
  auto batch = std::partition_point(batches.begin(), batches.end(), before);
  if (batch == batches.end() || batch->meshId != id || batch->part != part || batch->lod != lod ||
      !SameSurface(*batch, surface)) {
    FramePlan::Batch made = surface;
    made.meshId = id;
    made.part = part;
    made.lod = lod;
    made.instances.clear();
    made.bones.clear();
    batch = batches.insert(batch, std::move(made));
  }
  return *batch;
}

/// Half the diagonal of the box of the mesh `id` (whole, at rest), in its own units; cached.
float MeshRadius(const std::string& id, const world::MeshData& mesh) {
  static std::unordered_map<std::string, float> radii;
  auto it = radii.find(id);
  if (it != radii.end()) return it->second;
  engine::Bounds box;
  for (size_t i = 0; i < mesh.positions.size(); ++i) {
    if (i == 0) {
      box = engine::Bounds(mesh.positions[0], Vector3::zero);
    } else {
      box.Encapsulate(mesh.positions[i]);
    }
  }
  return radii.emplace(id, box.extents.magnitude()).first->second;
}

/// A fixed share in 0..1 for an object standing at `p`, so thinning keeps the same tufts.
float Share(Vector3 p) {
  auto cell = [](float v) {  // an eighth of a unit, held to what an int takes
    const float c = std::clamp(std::floor(v * 8.f), -1e9f, 1e9f);
    return static_cast<uint32_t>(static_cast<int32_t>(std::isfinite(c) ? c : 0.f));
  };
  uint32_t h = cell(p.x) * 73856093u ^ cell(p.z) * 19349663u;
  h ^= h >> 13;
  h *= 0x5bd1e995u;
  h ^= h >> 15;
  return static_cast<float>(h & 0xffffu) / 65536.f;
}

// Beyond this many fog depths (distance times density) the fog hides all but 1.5 % of a
// mesh's colour (the shaders fog by 1 - exp(-(d * density)^2)).
constexpr float kFogHides = 2.05f;
// A posed model smaller on screen than this (its radius in pixels, times the quality's bias)
// is drawn whole at rest: its limbs' swing would move only a pixel or two.

/// One instance of a skinned model, its bones appended in the batch's layout.
void AddSkinned(FramePlan::Batch& batch, const FramePlan::Instance& instance,
                const std::vector<engine::Matrix4x4>& bones) {
  batch.instances.push_back(instance);
  batch.boneCount = static_cast<int>(bones.size());
  for (const engine::Matrix4x4& m : bones) {
    for (int row = 0; row < 3; ++row) {
      for (int column = 0; column < 4; ++column) batch.bones.push_back(m(row, column));
    }
  }
}
constexpr float kPosedPixels = 14.f;

// How a renderer is textured: the coat its first material names when the world has that coat,
// else a posed model's own; over it the first further material that names a tattoo. Each
// texture is placed by its own material's scale and offset.
FramePlan::Batch SurfaceOf(const engine::MeshRenderer& mesh, const world::PosedModel* posed) {
  FramePlan::Batch surface;
  const std::vector<std::shared_ptr<engine::Material>>& slots = mesh.sharedMaterials();
  const engine::Material* first = slots.empty() ? nullptr : slots.front().get();
  if (first && world::CreatureModels::FindCoat(first->mainTexture)) {
    surface.coat = first->mainTexture;
    surface.coatScale = first->mainTextureScale;
    surface.coatOffset = first->mainTextureOffset;
  } else if (posed) {
    surface.coat = posed->coat;
  }
  for (size_t i = 1; i < slots.size(); ++i) {
    const engine::Material* over = slots[i].get();
    if (!over || !world::TattooTextures::Find(over->mainTexture)) continue;
    surface.overlay = over->mainTexture;
    surface.overlayScale = over->mainTextureScale;
    surface.overlayOffset = over->mainTextureOffset;
    surface.overlayTint = over->color;
    break;
  }
  return surface;
}

// The animator that moves a model: on the model itself, or on the rig around or inside it.
const engine::Animator* AnimatorOf(const engine::GameObject& object) {
  if (const auto* own = object.GetComponent<engine::Animator>()) return own;
  if (const auto* above = object.GetComponentInParent<engine::Animator>()) return above;
  return object.GetComponentInChildren<engine::Animator>();
}

void AddWater(const engine::GameObject& object, FramePlan& plan) {
  const auto* box = object.GetComponent<engine::BoxCollider>();
  if (!box) return;
  const engine::Transform& t = object.transform();
  const Vector3 scale = t.lossyScale();
  const Vector3 size = Vector3::Scale(box->size(), scale);
  const Vector3 top =
      t.position() + Vector3::Scale(box->center(), scale) + Vector3{0.f, size.y * 0.5f, 0.f};
  plan.water.push_back({top, size.x, size.z, engine::Color::white});
}

// Marks the sides where one surface meets another edge to edge at the same height.
void JoinWater(std::vector<FramePlan::WaterSurface>& water) {
  constexpr float kTouch = 0.05f;  // world units
  auto overlaps = [](float a0, float a1, float b0, float b1) {
    return std::min(a1, b1) - std::max(a0, b0) > kTouch;
  };
  for (FramePlan::WaterSurface& a : water) {
    const float ax0 = a.center.x - a.width * 0.5f;
    const float ax1 = a.center.x + a.width * 0.5f;
    const float az0 = a.center.z - a.depth * 0.5f;
    const float az1 = a.center.z + a.depth * 0.5f;
    for (const FramePlan::WaterSurface& b : water) {
      if (&a == &b || std::abs(a.center.y - b.center.y) > kTouch) continue;
      const float bx0 = b.center.x - b.width * 0.5f;
      const float bx1 = b.center.x + b.width * 0.5f;
      const float bz0 = b.center.z - b.depth * 0.5f;
      const float bz1 = b.center.z + b.depth * 0.5f;
      if (overlaps(az0, az1, bz0, bz1)) {
        if (std::abs(ax0 - bx1) < kTouch) a.softEdges[0] = false;
        if (std::abs(ax1 - bx0) < kTouch) a.softEdges[1] = false;
      }
      if (overlaps(ax0, ax1, bx0, bx1)) {
        if (std::abs(az0 - bz1) < kTouch) a.softEdges[2] = false;
        if (std::abs(az1 - bz0) < kTouch) a.softEdges[3] = false;
      }
    }
  }
}

void AddParticles(const engine::Camera& camera, FramePlan& plan) {
  auto* simulation = engine::Runtime::Get().GetSystem<engine::ParticleSimulation>();
  if (!simulation) return;
  const Vector3 right = camera.transform().right();
  const Vector3 up = camera.transform().up();
  const Vector3 forward = camera.transform().forward();
  for (const engine::ParticleSystem* system : simulation->systems()) {
    if (!Drawn(camera, system->gameObject())) continue;
    for (const engine::ParticleSystem::Particle& p : system->particles()) {
      const float half = p.size * 0.5f;
      // Fade out over the last fifth of the life.
      const float left = p.lifetime > 0.f ? 1.f - p.age / p.lifetime : 0.f;
      engine::Color c = p.color;
      c.a *= std::clamp(left * 5.f, 0.f, 1.f);
      const Vector3 trail = p.velocity * system->streakSeconds;
      const Vector3 across = Vector3::Cross(trail, forward);
      if (system->streakSeconds > 0.f && across.sqrMagnitude() > 1e-8f) {
        // A streak along the motion, its width across it as the camera sees it.
        plan.billboards.push_back(
            {p.position - trail * 0.5f, across.normalized() * half, trail * 0.5f, c, false});
        continue;
      }
      plan.billboards.push_back({p.position, right * half, up * half, c, true});
    }
  }
}

void AddBars(engine::Scene& scene, const engine::Camera& camera, FramePlan& plan) {
  const engine::Frustum frustum = camera.CalculateFrustum();
  for (const engine::BarWidget* bar : scene.Listed<engine::BarWidget>()) {
    if (!bar->enabled() || !Drawn(camera, bar->gameObject())) continue;
    const engine::Transform& t = bar->transform();
    const Vector3 centre = t.position();
    if (!frustum.Contains(centre)) continue;
    const Vector3 scale = t.lossyScale();
    const Vector3 right = t.right() * (kBarWidth * 0.5f * scale.x);
    const Vector3 up = t.up() * (kBarHeight * 0.5f * scale.y);
    plan.billboards.push_back({centre, right, up, {0.08f, 0.08f, 0.08f, 0.75f}, false});
    const float fill = bar->normalized();
    if (fill <= 0.f) continue;
    // The fill grows from the bar's left end; drawn a hair towards the viewer.
    const Vector3 towardViewer = (camera.transform().position() - centre).normalized() * 0.01f;
    plan.billboards.push_back({centre - right * (1.f - fill) + towardViewer, right * fill * 0.97f,
                               up * 0.8f, bar->color, false});
  }
}

/// Every visible mesh renderer `camera` draws, into `plan`'s batches (whose instances were
/// cleared) and pose blends.
void GatherMeshes(const engine::Camera& camera, FramePlan& plan) {
  std::unordered_set<const engine::GameObject*> drawnPosed;
  const Vector3 eye = camera.transform().position();
  const float pixelsPerUnit =
      std::abs(camera.projectionMatrix().m[5]) * std::max(camera.pixelRect().height, 1.f) * 0.5f;
  const float lodBias = std::max(engine::QualitySettings::lodBias, 0.01f);
  const float drawDistance = engine::QualitySettings::drawDistance;
  const float grassDensity = engine::QualitySettings::grassDensity;
  const float fogDensity = std::max(plan.sky.fogDensity, 0.f);
  auto* visibility = engine::Runtime::Get().GetSystem<engine::VisibilitySystem>();
  if (visibility) {
    for (const engine::Renderer* renderer : visibility->renderers()) {
      if (!renderer->enabled() || !renderer->isVisible()) continue;
      const auto* mesh = dynamic_cast<const engine::MeshRenderer*>(renderer);
      if (!mesh) continue;
      const engine::GameObject& object = mesh->gameObject();
      if (!Drawn(camera, object)) continue;
      ++plan.visibleRenderers;
      const std::string& id = mesh->meshId();
      // Terrain and water are drawn from their colliders, found by tag below.
      if (id == world::mesh_ids::kTerrain || id == world::mesh_ids::kWater) continue;
      const world::MeshData* whole = world::ProceduralMeshes::Find(id);
      if (!whole) {
        ++plan.unknownMeshes;
        continue;
      }
      const engine::Transform& t = object.transform();
      const Vector3 position = t.position();
      const Vector3 scale = t.lossyScale();
      const float radius = MeshRadius(id, *whole) * std::max({std::abs(scale.x), std::abs(scale.y),
                                                              std::abs(scale.z), 1e-6f});
      const float distance = (position - eye).magnitude();
      const float nearest = std::max(distance - radius, 0.f);
      const int lod = FramePlanner::LodFor(radius, distance, pixelsPerUnit, lodBias);
      const bool thinned = id == world::mesh_ids::kGrassTuft && Share(position) >= grassDensity;
      if (lod < 0 || nearest > drawDistance || nearest * fogDensity > kFogHides || thinned) {
        ++plan.culledRenderers;
        continue;
      }
      const bool casts = plan.shadow.enabled &&
                         (position - plan.shadow.centre).magnitude() <= plan.shadow.radius + radius;
      const std::shared_ptr<engine::Material> material = mesh->sharedMaterial();
      const engine::Color tint = material ? material->color : engine::Color::white;
      const engine::Matrix4x4 model = engine::Matrix4x4::TRS(position, t.rotation(), scale);
      const world::PosedModel* posed = world::PosedModels::Find(id);
      const FramePlan::Batch surface = SurfaceOf(*mesh, posed);
      const engine::Animator* animator = posed ? AnimatorOf(object) : nullptr;
      const world::SkinnedModel* skin = posed ? world::SkinnedModels::Find(id) : nullptr;
      const bool posedNear =
          skin && animator && radius * pixelsPerUnit > kPosedPixels * lodBias * distance;
      if (posedNear) {
        const engine::AnimatorStateInfo state = animator->GetCurrentStateInfo();
        drawnPosed.insert(&object);
        const std::vector<engine::Matrix4x4>& bones = plan.blends[&object].Update(
            *posed, *skin, state.name, state.normalizedTime, state.length, state.speed);
        const FramePlan::Instance instance{model, tint};
        AddSkinned(BatchFor(plan.batches, id, FramePlan::kSkinned, 0, surface), instance, bones);
        if (casts) {
          AddSkinned(BatchFor(plan.shadowBatches, id, FramePlan::kSkinned, 0, {}), instance, bones);
        }
      } else {
        BatchFor(plan.batches, id, -1, lod, surface).instances.push_back({model, tint});
        if (casts) BatchFor(plan.shadowBatches, id, -1, lod, {}).instances.push_back({model, tint});
      }
    }
  }
  std::erase_if(plan.batches, [](const FramePlan::Batch& b) { return b.instances.empty(); });
  std::erase_if(plan.shadowBatches, [](const FramePlan::Batch& b) { return b.instances.empty(); });
  std::erase_if(plan.blends, [&](const auto& entry) { return !drawnPosed.contains(entry.first); });
}

/// Cameras drawn after the main one into their own rect of the screen (a preview in a menu):
/// the enabled ones above its depth. They show only their meshes.
void BuildInsets(const engine::Camera& main, FramePlan& plan) {
  size_t used = 0;
  for (engine::Camera* camera : engine::Camera::allCameras()) {
    if (camera == &main || !camera->enabled() || camera->depth <= main.depth) continue;
    if (plan.insets.size() <= used) plan.insets.emplace_back();
    FramePlan& inset = plan.insets[used++];
    for (FramePlan::Batch& batch : inset.batches) {
      batch.instances.clear();
      batch.bones.clear();
    }
    inset.shadowBatches.clear();
    inset.culledRenderers = 0;
    inset.hasCamera = true;
    // Lit as a studio is, whatever the hour outside: from over the camera's shoulder, with a
    // clear afternoon's ambient and no fog.
    inset.sky = DaySky{};
    inset.sky.fogDensity = 0.f;
    const engine::Transform& eye = camera->transform();
    inset.lightDirection = (eye.up() * 0.8f - eye.forward() + eye.right() * 0.4f).normalized();
    inset.lightColor = inset.sky.sunColor;
    inset.lightIntensity = 1.f;
    inset.shadow = {};
    inset.viewport = camera->pixelRect();
    inset.view = camera->worldToCameraMatrix();
    inset.projection = camera->projectionMatrix();
    inset.cameraPosition = camera->transform().position();
    inset.clearColor = camera->backgroundColor;
    inset.visibleRenderers = 0;
    inset.unknownMeshes = 0;
    GatherMeshes(*camera, inset);
  }
  plan.insets.resize(used);
}

}  // namespace

bool SurfaceLess(const FramePlan::Batch& a, const FramePlan::Batch& b) {
  return SurfaceKey(a) < SurfaceKey(b);
}

bool SameSurface(const FramePlan::Batch& a, const FramePlan::Batch& b) {
  return SurfaceKey(a) == SurfaceKey(b);
}

int FramePlanner::LodFor(float radius, float distance, float pixelsPerUnit, float lodBias) {
  // Half a pixel across at full quality: smaller shows nothing a frame would miss.
  constexpr float kSmallestPixels = 0.5f;
  // The size a level's clusters may have on screen, in pixels: each cluster's vertex sits
  // within it, most a good deal nearer than a whole cluster to where the mesh's were.
  constexpr float kTolerancePixels = 2.f;
  const float pixels = radius * pixelsPerUnit / std::max(distance, 1e-3f);
  if (pixels < kSmallestPixels * lodBias) return -1;
  for (int level = kLodLevels - 1; level > 0; --level) {
    if (kLodCells[level] * pixels <= kTolerancePixels * lodBias) return level;
  }
  return 0;
}

int FramePlanner::ShadowMapSize(int masterTextureLimit) {
  constexpr int kFull = 2048;
  constexpr int kSmallest = 512;
  return std::max(kFull >> std::clamp(masterTextureLimit, 0, 8), kSmallest);
}

engine::Matrix4x4 FramePlanner::ShadowViewProjection(Vector3 towardLight, Vector3 cameraPosition,
                                                     Vector3 cameraForward, float distance,
                                                     int mapSize) {
  const Vector3 along = -towardLight.normalized();
  const Vector3 up = std::abs(along.y) > 0.99f ? Vector3::forward : Vector3::up;
  const engine::Matrix4x4 view = engine::Matrix4x4::Scale({1.f, 1.f, -1.f}) *
                                 engine::Matrix4x4::Rotate(engine::Quaternion::Inverse(
                                     engine::Quaternion::LookRotation(along, up)));
  // Most of what the player looks at sits in the nearer part of the view; a sphere there keeps
  // the map's texels small and its size the same whichever way the camera turns.
  const float radius = std::max(distance, 1.f) * 0.75f;
  const Vector3 centre = cameraPosition + cameraForward.normalized() * (distance * 0.4f);
  Vector3 c = view.MultiplyPoint3x4(centre);
  const float texel = 2.f * radius / static_cast<float>(std::max(mapSize, 1));
  c.x = std::round(c.x / texel) * texel;
  c.y = std::round(c.y / texel) * texel;
  // Depth runs along -Z of the view; casters up to three radii towards the light still count.
  const float depth = -c.z;
  return engine::Matrix4x4::Ortho(c.x - radius, c.x + radius, c.y - radius, c.y + radius,
                                  depth - 3.f * radius, depth + radius) *
         view;
}

namespace {

/// The camera the picture is drawn from: the highest-depth enabled camera whose viewport is
/// the whole screen (a collection shot over the main camera hides it entirely), else the main
/// camera.
const engine::Camera* ViewCamera() {
  const engine::Camera* main = engine::Camera::main();
  const std::vector<engine::Camera*> cameras = engine::Camera::allCameras();
  for (auto it = cameras.rbegin(); it != cameras.rend(); ++it) {
    const engine::Camera* c = *it;
    const engine::Rect r = c->rect();
    const bool fullScreen = r.x <= 0.f && r.y <= 0.f && r.width >= 1.f && r.height >= 1.f;
    if (!fullScreen) continue;
    if (!main || c->depth > main->depth) return c;
    break;
  }
  return main;
}

}  // namespace

void FramePlanner::Build(const DaySky& sky, FramePlan& plan) {
  plan.sky = sky;
  TakeEnvironment(plan.sky);
  plan.hasCamera = false;
  plan.terrain = nullptr;
  plan.water.clear();
  for (FramePlan::Batch& batch : plan.batches) {
    batch.instances.clear();
    batch.bones.clear();
  }
  for (FramePlan::Batch& batch : plan.shadowBatches) {
    batch.instances.clear();
    batch.bones.clear();
  }
  plan.billboards.clear();
  plan.visibleRenderers = 0;
  plan.culledRenderers = 0;
  plan.unknownMeshes = 0;

  engine::Scene& scene = engine::Runtime::Get().scene();
  FindLight(scene, plan);
  const engine::Camera* camera = ViewCamera();
  if (!camera) {
    plan.batches.clear();
    plan.shadowBatches.clear();
    plan.blends.clear();
    plan.insets.clear();
    return;
  }
  plan.hasCamera = true;
  plan.viewport = camera->pixelRect();
  plan.view = camera->worldToCameraMatrix();
  plan.projection = camera->projectionMatrix();
  plan.cameraPosition = camera->transform().position();
  plan.clearColor = camera->backgroundColor;
  plan.shadow.distance = std::max(engine::QualitySettings::shadowDistance, 0.f);
  if (plan.shadow.distance <= 0.f) plan.shadow.enabled = false;
  if (plan.shadow.enabled) {
    plan.shadow.mapSize = ShadowMapSize(engine::QualitySettings::masterTextureLimit);
    plan.shadow.lightViewProjection = ShadowViewProjection(
        plan.lightDirection, plan.cameraPosition, camera->transform().forward(),
        plan.shadow.distance, plan.shadow.mapSize);
    plan.shadow.centre = plan.cameraPosition +
                         camera->transform().forward().normalized() * (plan.shadow.distance * 0.4f);
    plan.shadow.radius = std::max(plan.shadow.distance, 1.f) * 0.75f;
  }
  plan.terrainTolerance = std::max(engine::QualitySettings::lodBias, 0.01f);
  plan.simpleSurfaces = engine::QualitySettings::simpleSurfaces;

  GatherMeshes(*camera, plan);

  // The ground and the lakes come from the objects the game's rules find them by, so the
  // picture shows the same surfaces the creatures walk on and drink from. A renderer on them,
  // when there is one, still decides whether they are seen.
  auto seen = [&](const engine::GameObject& object) {
    const auto* r = object.GetComponent<engine::MeshRenderer>();
    return Drawn(*camera, object) && (!r || (r->enabled() && r->isVisible()));
  };
  if (engine::GameObject* ground = scene.FindWithTag(game::tags::kTerrain);
      ground && seen(*ground)) {
    plan.terrain = ground->GetComponent<engine::TerrainCollider>();
  }
  for (engine::GameObject* lake : scene.FindGameObjectsWithTag(game::tags::kWater)) {
    if (seen(*lake)) AddWater(*lake, plan);
  }
  JoinWater(plan.water);

  AddParticles(*camera, plan);
  AddBars(scene, *camera, plan);
  BuildInsets(*camera, plan);
}

}  // namespace app
