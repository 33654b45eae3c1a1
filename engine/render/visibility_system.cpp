/*
 * Works out which renderers the enabled cameras see and tells the behaviours of each object whose
 * state changed. Parallel arrays share one index per renderer, kept in systemIndex_, and each
 * index sits in one holder: a grid cell until the renderer moves, the moving list afterwards. A
 * pass first takes new boxes for moved and dirty renderers, then looks for entries whose state
 * differs from visible_, skipping whole cells where it can, and applies the differences in index
 * order. Hook calls come last, from a queue that ForceInvisible also feeds.
 */
#include "engine/render/visibility_system.h"

#include <algorithm>
#include <cmath>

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

// The mask holds one bit per layer, 0 to 31: a mask of 5 shows layers 0 and 2. The range test
// comes first because shifting by a negative or too large count is undefined.
bool LayerSeen(int cullingMask, int layer) {
  if (layer < 0 || layer > 31) return false;
  return (static_cast<unsigned>(cullingMask) >> layer) & 1u;
}

}  // namespace

namespace {

constexpr float kCellSize = 32.f;  // world units, along X and Z
// A cell counts as wholly inside or outside a plane only with this much to spare, so that
// rounding never settles a renderer differently from its own box test.
constexpr float kCellMargin = 0.01f;

enum class Side : uint8_t { kOutside, kInside, kPartly };

// Compares the distance d of the box's centre from each plane with the box's reach along that
// plane's normal. With a reach of 2, d = 5 lies inside, d = 1 straddles and d = -3 is outside. A
// straddled plane does not end the loop, since a later plane may still rule the box out.
Side Classify(const Frustum& frustum, const Bounds& box) {
  Side side = Side::kInside;
  for (const Plane& p : frustum.planes()) {
    const float radius = box.extents.x * std::fabs(p.normal.x) +
                         box.extents.y * std::fabs(p.normal.y) +
                         box.extents.z * std::fabs(p.normal.z);
    const float d = p.GetDistanceToPoint(box.center);
    if (d + radius < -kCellMargin) return Side::kOutside;
    if (d - radius < kCellMargin) side = Side::kPartly;
  }
  return side;
}

// floor rather than truncation keeps cells even across zero: x = -5 falls in cell -1, not 0. The
// mask stops the sign bits of a negative cz from spilling into the half that holds cx.
int64_t CellKey(const Bounds& box) {
  const auto cx = static_cast<int64_t>(std::floor(box.center.x / kCellSize));
  const auto cz = static_cast<int64_t>(std::floor(box.center.z / kCellSize));
  return (cx << 32) ^ (cz & 0xffffffffLL);
}

}  // namespace

void VisibilitySystem::Add(Renderer& renderer) {
  if (renderer.systemIndex_ >= 0) return;
  const int index = static_cast<int>(renderers_.size());
  renderer.systemIndex_ = index;
  renderers_.push_back(&renderer);
  boxes_.push_back(renderer.bounds());
  enabled_.push_back(renderer.enabled_);
  visible_.push_back(renderer.isVisible_);
  cell_.push_back(-1);
  holderPos_.push_back(-1);
  Place(index, true);
  renderer.transform().Watch(renderer, move_channel::kRender);
}

void VisibilitySystem::Remove(Renderer& renderer) {
  const int index = renderer.systemIndex_;
  if (index < 0) return;
  // Must come before Unplace and the array moves: it lowers the cell's visible count through
  // systemIndex_, and the cleared flag then keeps Unplace from lowering it again.
  ForceInvisible(renderer);
  renderer.transform().Unwatch(renderer, move_channel::kRender);
  if (renderer.dirty_) {
    std::erase(dirty_, &renderer);
    renderer.dirty_ = false;
  }
  Unplace(index);
  const auto i = static_cast<size_t>(index);
  const int lastIndex = static_cast<int>(renderers_.size()) - 1;
  if (index != lastIndex) {
    // The last entry takes the freed place, in its holder too.
    const auto last = static_cast<size_t>(lastIndex);
    // Unplace has already run, so holderPos_ of the last entry is current even if that entry was
    // shifted within the same holder.
    HolderOf(lastIndex)[static_cast<size_t>(holderPos_[last])] = index;
    renderers_[i] = renderers_[last];
    boxes_[i] = boxes_[last];
    enabled_[i] = enabled_[last];
    visible_[i] = visible_[last];
    cell_[i] = cell_[last];
    holderPos_[i] = holderPos_[last];
    renderers_[i]->systemIndex_ = index;
  }
  renderers_.pop_back();
  boxes_.pop_back();
  enabled_.pop_back();
  visible_.pop_back();
  cell_.pop_back();
  holderPos_.pop_back();
  renderer.systemIndex_ = -1;
}

std::vector<int>& VisibilitySystem::HolderOf(int index) {
  const int cell = cell_[static_cast<size_t>(index)];
  return cell >= 0 ? cells_[static_cast<size_t>(cell)].members : moving_;
}

void VisibilitySystem::Place(int index, bool still) {
  const auto i = static_cast<size_t>(index);
  int cell = -1;
  if (still) {
    // The size is offered as the new cell's index and used only when the key is new. Cells are
    // appended and not removed, so stored indices stay valid.
    const auto [it, made] =
        cellAt_.try_emplace(CellKey(boxes_[i]), static_cast<int>(cells_.size()));
    if (made) cells_.emplace_back();
    cell = it->second;
    Cell& c = cells_[static_cast<size_t>(cell)];
    if (c.hasBox) {
      c.box.Encapsulate(boxes_[i]);
    } else {
      c.box = boxes_[i];
      c.hasBox = true;
    }
    if (visible_[i]) ++c.visible;
  }
  cell_[i] = cell;
  std::vector<int>& holder = HolderOf(index);
  holderPos_[i] = static_cast<int>(holder.size());
  holder.push_back(index);
}

void VisibilitySystem::Unplace(int index) {
  const auto i = static_cast<size_t>(index);
  std::vector<int>& holder = HolderOf(index);
  // The holder's last index fills the gap, so removal needs no shifting. If the entry is itself
  // the last, the two writes change nothing.
  const int moved = holder.back();
  holder[static_cast<size_t>(holderPos_[i])] = moved;
  holderPos_[static_cast<size_t>(moved)] = holderPos_[i];
  holder.pop_back();
  if (cell_[i] >= 0 && visible_[i]) --cells_[static_cast<size_t>(cell_[i])].visible;
  cell_[i] = -1;
  holderPos_[i] = -1;
}

void VisibilitySystem::SetVisible(int index, bool visible) {
  const auto i = static_cast<size_t>(index);
  if (static_cast<bool>(visible_[i]) == visible) return;
  visible_[i] = visible;
  if (cell_[i] >= 0) cells_[static_cast<size_t>(cell_[i])].visible += visible ? 1 : -1;
}

void VisibilitySystem::MarkDirty(Renderer& renderer) {
  if (renderer.systemIndex_ < 0 || renderer.dirty_) return;
  renderer.dirty_ = true;
  dirty_.push_back(&renderer);
}

void VisibilitySystem::Refresh(int index, bool moved) {
  const auto i = static_cast<size_t>(index);
  boxes_[i] = renderers_[i]->bounds();
  enabled_[i] = renderers_[i]->enabled_;
  if (cell_[i] < 0) return;
  if (moved) {
    Unplace(index);
    Place(index, false);
  } else {
    // Growing the box keeps the rule that a cell's box covers all its members, without which
    // Classify could rule out a renderer that sticks out.
    cells_[static_cast<size_t>(cell_[i])].box.Encapsulate(boxes_[i]);
  }
}

void VisibilitySystem::ForceInvisible(Renderer& renderer) {
  if (!renderer.isVisible_) return;
  renderer.isVisible_ = false;
  if (renderer.systemIndex_ >= 0) SetVisible(renderer.systemIndex_, false);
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
    for (Component* c : moved_) Refresh(static_cast<Renderer*>(c)->systemIndex_, true);
  }
  for (Renderer* renderer : dirty_) {
    renderer->dirty_ = false;
    Refresh(renderer->systemIndex_, false);
  }
  dirty_.clear();

  changes_.clear();
  // kPartly makes settle test each box itself, which is what the moving entries need. They must go
  // first, because the cell loop overwrites sides.
  std::vector<Side> sides(views.size(), Side::kPartly);
  auto settle = [&](int index) {
    const auto i = static_cast<size_t>(index);
    bool seen = false;
    if (enabled_[i]) {
      for (size_t v = 0; v < views.size(); ++v) {
        if (sides[v] == Side::kOutside) continue;
        // The box first: the layer is read only for what a frustum holds.
        if ((sides[v] == Side::kInside || views[v].frustum.Intersects(boxes_[i])) &&
            LayerSeen(views[v].cullingMask, renderers_[i]->gameObject().layer)) {
          seen = true;
          break;
        }
      }
    }
    if (seen != static_cast<bool>(visible_[i])) changes_.push_back(index);
  };
  for (int index : moving_) settle(index);
  for (const Cell& cell : cells_) {
    bool anyView = false;
    for (size_t v = 0; v < views.size(); ++v) {
      sides[v] = Classify(views[v].frustum, cell.box);
      anyView |= sides[v] != Side::kOutside;
    }
    // A cell out of every view is still settled while it has visible members, so that those are
    // found to have vanished; with all sides outside, no box is tested.
    if (!anyView && cell.visible == 0) continue;  // nothing there is or becomes visible
    for (int index : cell.members) settle(index);
  }
  // In the order of the renderers' entries, whichever holder they sit in.
  std::sort(changes_.begin(), changes_.end());
  for (int index : changes_) {
    Renderer* renderer = renderers_[static_cast<size_t>(index)];
    // visible_ still holds the old state, since settle only collects indices, so the new state is
    // its opposite.
    const bool seen = !visible_[static_cast<size_t>(index)];
    SetVisible(index, seen);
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
    // References are collected first because a hook may add or destroy behaviours of this object
    // while the loop runs; each is checked again before its call.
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
