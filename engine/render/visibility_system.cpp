#include "engine/render/visibility_system.h"

#include <algorithm>

#include "engine/core/behaviour.h"
#include "engine/render/camera.h"
#include "engine/render/frustum.h"
#include "engine/render/renderer.h"

namespace engine {
namespace {

struct CameraView {
  Frustum frustum;
  int cullingMask;
};

bool LayerSeen(int cullingMask, int layer) {
  if (layer < 0 || layer > 31) return false;
  return (static_cast<unsigned>(cullingMask) >> layer) & 1u;
}

}  // namespace

void VisibilitySystem::Add(Renderer& renderer) {
  if (renderer.systemIndex_ >= 0) return;
  renderer.systemIndex_ = static_cast<int>(renderers_.size());
  renderers_.push_back(&renderer);
}

void VisibilitySystem::Remove(Renderer& renderer) {
  const int index = renderer.systemIndex_;
  if (index < 0) return;
  ForceInvisible(renderer);
  Renderer* last = renderers_.back();
  renderers_[static_cast<size_t>(index)] = last;
  last->systemIndex_ = index;
  renderers_.pop_back();
  renderer.systemIndex_ = -1;
}

void VisibilitySystem::ForceInvisible(Renderer& renderer) {
  if (!renderer.isVisible_) return;
  renderer.isVisible_ = false;
  pending_.push_back({Ref<GameObject>(&renderer.gameObject()), false});
}

void VisibilitySystem::Add(Camera& camera) {
  if (std::find(cameras_.begin(), cameras_.end(), &camera) == cameras_.end()) {
    cameras_.push_back(&camera);
  }
}

void VisibilitySystem::Remove(Camera& camera) { std::erase(cameras_, &camera); }

void VisibilitySystem::UpdateVisibility() {
  std::vector<CameraView> views;
  views.reserve(cameras_.size());
  for (const Camera* camera : cameras_) {
    if (camera->enabled()) views.push_back({camera->CalculateFrustum(), camera->cullingMask});
  }
  for (Renderer* renderer : renderers_) {
    bool seen = false;
    if (renderer->enabled_ && !views.empty()) {
      const Bounds box = renderer->bounds();
      const int layer = renderer->gameObject().layer;
      for (const CameraView& view : views) {
        if (LayerSeen(view.cullingMask, layer) && view.frustum.Intersects(box)) {
          seen = true;
          break;
        }
      }
    }
    if (seen == renderer->isVisible_) continue;
    renderer->isVisible_ = seen;
    pending_.push_back({Ref<GameObject>(&renderer->gameObject()), seen});
  }
  Deliver();
}

void VisibilitySystem::Deliver() {
  // Hooks may enable, disable or destroy renderers, which queues further changes: those wait
  // for the next pass so one pass never chases its own tail.
  std::vector<Change> changes;
  changes.swap(pending_);
  for (const Change& change : changes) {
    GameObject* go = change.object.Get();
    if (!go || go->IsDestroying()) continue;
    std::vector<Ref<Behaviour>> targets;
    for (Behaviour* b : go->GetComponents<Behaviour>()) targets.emplace_back(b);
    for (const Ref<Behaviour>& ref : targets) {
      Behaviour* b = ref.Get();
      if (!b || b->IsDestroying()) continue;
      if (change.visible) {
        b->OnBecameVisible();
      } else {
        b->OnBecameInvisible();
      }
    }
  }
}

}  // namespace engine
