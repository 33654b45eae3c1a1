/*
 * Manages the material slots, the world box and the registration with VisibilitySystem. While
 * registered, a change of the enabled flag or the local box marks the entry dirty for the next
 * visibility pass. The vectors materials_ and instanced_ run in parallel, so code that resizes one
 * must resize the other.
 */
#include "engine/render/renderer.h"

#include <cmath>

#include "engine/core/runtime.h"
#include "engine/core/transform.h"
#include "engine/math/matrix4x4.h"
#include "engine/render/visibility_system.h"

namespace engine {

void Renderer::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  // A negative index means not registered, so there is no entry to refresh.
  if (systemIndex_ < 0) return;
  auto& system = Runtime::Get().System<VisibilitySystem>();
  system.MarkDirty(*this);
  if (!enabled) system.ForceInvisible(*this);
}

void Renderer::LocalBoundsChanged() {
  if (systemIndex_ >= 0) Runtime::Get().System<VisibilitySystem>().MarkDirty(*this);
}

void Renderer::SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials) {
  materials_ = std::move(materials);
  // Newly assigned materials count as shared, so the next material() call copies slot 0 again.
  instanced_.assign(materials_.size(), false);
}

std::shared_ptr<Material> Renderer::sharedMaterial() const {
  return materials_.empty() ? nullptr : materials_.front();
}

void Renderer::SetSharedMaterial(std::shared_ptr<Material> material) {
  if (materials_.empty()) {
    materials_.push_back(std::move(material));
    instanced_.push_back(false);
    return;
  }
  materials_.front() = std::move(material);
  instanced_.front() = false;
}

void Renderer::MakeInstance(size_t slot) {
  if (instanced_[slot]) return;
  const std::shared_ptr<Material>& shared = materials_[slot];
  // The reference `shared` aliases the slot, so the copy and its name must be finished before the
  // slot is overwritten below.
  auto own = shared ? std::make_shared<Material>(*shared) : std::make_shared<Material>();
  own->name = (shared ? shared->name : std::string("Default")) + " (Instance)";
  materials_[slot] = std::move(own);
  instanced_[slot] = true;
}

Material& Renderer::material() {
  if (materials_.empty()) {
    materials_.emplace_back();
    instanced_.push_back(false);
  }
  MakeInstance(0);
  return *materials_.front();
}

const std::vector<std::shared_ptr<Material>>& Renderer::materials() {
  // Slots that already hold an own copy are skipped, so repeated calls allocate nothing new.
  for (size_t i = 0; i < materials_.size(); ++i) MakeInstance(i);
  return materials_;
}

namespace {

// Compares exactly, so even the smallest change of the local box makes bounds() recompute.
bool SameBox(const Bounds& a, const Bounds& b) {
  return a.center.x == b.center.x && a.center.y == b.center.y && a.center.z == b.center.z &&
         a.extents.x == b.extents.x && a.extents.y == b.extents.y && a.extents.z == b.extents.z;
}

}  // namespace

Bounds Renderer::bounds() const {
  const Transform& t = transform();
  const Bounds local = localBounds();
  const uint64_t stamp = t.poseStamp();
  // The pose stamp alone is not enough, since a subclass can change its local box while the
  // transform stays still.
  if (stamp == boundsStamp_ && SameBox(local, boundsLocal_)) return boundsWorld_;
  const Matrix4x4 m = Matrix4x4::TRS(t.position(), t.rotation(), t.lossyScale());
  Bounds world;
  world.center = m.MultiplyPoint3x4(local.center);
  // Each world half-axis gathers the local half-sizes through the absolute 3x3.
  for (int row = 0; row < 3; ++row) {
    // Absolute values keep opposite signs from cancelling. At unit scale, half-sizes (3, 1, 2)
    // turned 90 degrees about y become (2, 1, 3).
    world.extents[row] = std::fabs(m(row, 0)) * local.extents.x +
                         std::fabs(m(row, 1)) * local.extents.y +
                         std::fabs(m(row, 2)) * local.extents.z;
  }
  boundsStamp_ = stamp;
  boundsLocal_ = local;
  boundsWorld_ = world;
  return world;
}

void Renderer::OnEngineActivate() { Runtime::Get().System<VisibilitySystem>().Add(*this); }

void Renderer::OnEngineDeactivate() {
  // Deactivation may come after the runtime is gone, when there is no list left to leave.
  if (!Runtime::Exists()) return;
  if (auto* system = Runtime::Get().GetSystem<VisibilitySystem>()) system->Remove(*this);
}

}  // namespace engine
