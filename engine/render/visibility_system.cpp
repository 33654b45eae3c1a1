#include "engine/render/visibility_system.h"

#include <algorithm>

#include "engine/core/behaviour.h"
#include "engine/core/scene.h"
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
  boxes_.push_back(renderer.bounds());
  enabled_.push_back(renderer.enabled_);
  renderer.transform().Watch(renderer, move_channel::kRender);
}

void VisibilitySystem::Remove(Renderer& renderer) {
  const int index = renderer.systemIndex_;
  if (index < 0) return;
  ForceInvisible(renderer);
  renderer.transform().Unwatch(renderer, move_channel::kRender);
  if (renderer.dirty_) {
    std::erase(dirty_, &renderer);
    renderer.dirty_ = false;
  }
  const auto i = static_cast<size_t>(index);
  Renderer* last = renderers_.back();
  renderers_[i] = last;
  boxes_[i] = boxes_.back();
  enabled_[i] = enabled_.back();
  last->systemIndex_ = index;
  renderers_.pop_back();
  boxes_.pop_back();
  enabled_.pop_back();
  renderer.systemIndex_ = -1;
}

void VisibilitySystem::MarkDirty(Renderer& renderer) {
  if (renderer.systemIndex_ < 0 || renderer.dirty_) return;
  renderer.dirty_ = true;
  dirty_.push_back(&renderer);
}

void VisibilitySystem::Refresh(int index) {
  const auto i = static_cast<size_t>(index);
  boxes_[i] = renderers_[i]->bounds();
  enabled_[i] = renderers_[i]->enabled_;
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
  // Only what moved or changed since the last pass gets a new box.
  if (!renderers_.empty()) {
    renderers_.front()->gameObject().scene().TakeMoved(move_channel::kRender, moved_);
    for (Component* c : moved_) Refresh(static_cast<Renderer*>(c)->systemIndex_);
  }
  for (Renderer* renderer : dirty_) {
    renderer->dirty_ = false;
    Refresh(renderer->systemIndex_);
  }
  dirty_.clear();
  for (size_t i = 0; i < renderers_.size(); ++i) {
    bool seen = false;
    if (enabled_[i] && !views.empty()) {
      const Bounds& box = boxes_[i];
      for (const CameraView& view : views) {
        // The box first: the layer is read only for what a frustum holds.
        if (view.frustum.Intersects(box) &&
            LayerSeen(view.cullingMask, renderers_[i]->gameObject().layer)) {
          seen = true;
          break;
        }
      }
    }
    Renderer* renderer = renderers_[i];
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
    for (Behaviour* b : go->behaviours()) targets.emplace_back(b);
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
