/*
 * Stores each pose relative to the parent and works out world values on demand by recursing up the
 * parent chain. World setters convert their input into the parent's space and end in the local
 * setters, which ignore an unchanged value and otherwise take a new stamp. The stamp is pushed
 * down through the subtree, and each transform it reaches puts its waiting watchers on the scene's
 * moved lists. A watcher's queued flag keeps it from being listed twice until Heard clears the
 * flag.
 */
#include "engine/core/transform.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"

namespace engine {
namespace {

// A zero scale has no inverse, so that axis gives 0 instead of infinity: (2, 0, 4) becomes (0.5,
// 0, 0.25).
Vector3 SafeInverseScale(Vector3 s) {
  auto inv = [](float v) { return v == 0.f ? 0.f : 1.f / v; };
  return {inv(s.x), inv(s.y), inv(s.z)};
}

}  // namespace

Transform& Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return *t;
}

Transform* Transform::GetChild(int index) const {
  if (index < 0 || index >= childCount()) return nullptr;
  return children_[static_cast<size_t>(index)];
}

Transform* Transform::Find(std::string_view path) const {
  const size_t slash = path.find('/');
  const std::string_view head = path.substr(0, slash);
  for (Transform* child : children_) {
    // Siblings may share a name: when the first "a" has no "b" below it, the search for "a/b" goes
    // on to the next "a".
    if (child->gameObject().name != head) continue;
    if (slash == std::string_view::npos) return child;
    if (Transform* found = child->Find(path.substr(slash + 1))) return found;
  }
  return nullptr;
}

bool Transform::IsChildOf(const Transform& other) const {
  for (const Transform* t = this; t; t = t->parent_) {
    if (t == &other) return true;
  }
  return false;
}

int Transform::GetSiblingIndex() const {
  // A root is in no parent's list; the scene answers for its place among the roots.
  if (!parent_) return gameObject().scene().RootSiblingIndex(gameObject());
  auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
  return static_cast<int>(it - parent_->children_.begin());
}

void Transform::SetSiblingIndex(int index) {
  if (!parent_) {
    gameObject().scene().SetRootSiblingIndex(gameObject(), index);
    return;
  }
  auto& siblings = parent_->children_;
  // Taken out before the clamp, so the index counts the remaining siblings: moving A to 2 in [A,
  // B, C] gives [B, C, A].
  std::erase(siblings, this);
  index = std::clamp(index, 0, static_cast<int>(siblings.size()));
  siblings.insert(siblings.begin() + index, this);
}

// For a child, the clamp in SetSiblingIndex brings this large index down to the end of the list.
void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }

// Leaves the local pose as it is, so the world pose may jump. The scene is not told here;
// SetParent does that itself.
void Transform::DetachFromParent() {
  if (!parent_) return;
  std::erase(parent_->children_, this);
  parent_ = nullptr;
  Touch();
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  if (parent == parent_) return;
  // IsChildOf is true for the transform itself, so self-parenting is refused too. A cycle would
  // make root() and the world getters run forever.
  if (parent && parent->IsChildOf(*this)) {
    Log::Error("Transform", "cannot parent \"" + gameObject().name + "\" under its own child");
    return;
  }
  // Read before detaching, because these values depend on the old parent chain.
  const Vector3 worldPos = position();
  const Quaternion worldRot = rotation();
  const Vector3 worldScale = lossyScale();
  const bool wasRoot = parent_ == nullptr;
  DetachFromParent();
  parent_ = parent;
  // A former root got no stamp from DetachFromParent, which returns early without a parent, so one
  // is taken here.
  Touch();
  if (parent_) parent_->children_.push_back(this);
  gameObject().scene().OnReparented(gameObject(), wasRoot);
  if (worldPositionStays) {
    SetPosition(worldPos);
    SetRotation(worldRot);
    const Vector3 parentScale = parent_ ? parent_->lossyScale() : Vector3::one;
    // Divides the parent's scale out again: world scale 2 under a parent of scale 4 becomes local
    // 0.5. An axis where the parent's scale is 0 gets local scale 0.
    SetLocalScale(Vector3::Scale(worldScale, SafeInverseScale(parentScale)));
  }
}

namespace {

// Compares with ==, so 0 and -0 count as the same, while a NaN differs even from itself and reads
// as a change.
bool SameBits(Vector3 a, Vector3 b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
bool SameBits(Quaternion a, Quaternion b) {
  return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}

}  // namespace

void Transform::SetLocalPosition(Vector3 p) {
  // Returning without a stamp keeps caches of the world pose current and queues no watcher when
  // the same value is set again.
  if (SameBits(p, localPosition_)) return;
  localPosition_ = p;
  Touch();
}

void Transform::SetLocalRotation(Quaternion q) {
  if (SameBits(q, localRotation_)) return;
  localRotation_ = q;
  Touch();
}

void Transform::SetLocalScale(Vector3 s) {
  if (SameBits(s, localScale_)) return;
  localScale_ = s;
  Touch();
}

// Culling asks every renderer for its stamp each frame, and most never move: the stamp is
// pushed down when something moves rather than gathered up the chain when asked.
void Transform::Touch() { Stamp(nextStamp_.fetch_add(1, std::memory_order_relaxed) + 1); }

void Transform::Stamp(uint64_t stamp) {
  stamp_ = stamp;
  // The flag skips the watcher loop when all of them are already listed. The children are still
  // visited, since their stamps must change as well.
  if (anyUnqueued_) QueueWatchers();
  for (Transform* child : children_) child->Stamp(stamp);
}

void Transform::QueueWatchers() {
  // Cleared up front because the loop below leaves every watcher queued.
  anyUnqueued_ = false;
  Scene& scene = gameObject().scene();
  for (Watcher& w : watchers_) {
    if (w.queued) continue;
    w.queued = true;
    scene.MovedList(w.channel).push_back(w.component);
  }
}

void Transform::Watch(Component& watcher, int channel) {
  for (const Watcher& w : watchers_) {
    if (w.component == &watcher && w.channel == channel) return;
  }
  watchers_.push_back({&watcher, channel, false});
  // The watcher is not listed yet; the next change of pose does that. Moves made before Watch are
  // not reported.
  anyUnqueued_ = true;
}

void Transform::Unwatch(Component& watcher, int channel) {
  for (size_t i = 0; i < watchers_.size(); ++i) {
    const Watcher w = watchers_[i];
    if (w.component != &watcher || w.channel != channel) continue;
    // The scene's list holds plain pointers, so a queued watcher has to come off it or it would
    // outlive the component there.
    if (w.queued) std::erase(gameObject().scene().MovedList(channel), &watcher);
    watchers_.erase(watchers_.begin() + static_cast<std::ptrdiff_t>(i));
    return;
  }
}

void Transform::Heard(Component& watcher, int channel) {
  for (Watcher& w : watchers_) {
    if (w.component == &watcher && w.channel == channel) {
      w.queued = false;
      anyUnqueued_ = true;
    }
  }
}

Vector3 Transform::position() const {
  // With a parent at (10, 0, 0) of scale 2 and no rotation, local (1, 0, 0) gives world (12, 0,
  // 0).
  return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_;
}

void Transform::SetPosition(Vector3 p) {
  SetLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p);
}

Quaternion Transform::rotation() const {
  return parent_ ? parent_->rotation() * localRotation_ : localRotation_;
}

void Transform::SetRotation(Quaternion q) {
  Quaternion local = parent_ ? Quaternion::Inverse(parent_->rotation()) * q : q;
  // Normalising keeps rounding errors from building up over repeated turns.
  local.Normalize();
  SetLocalRotation(local);
}

Vector3 Transform::lossyScale() const {
  return parent_ ? Vector3::Scale(parent_->lossyScale(), localScale_) : localScale_;
}

void Transform::SetPositionAndRotation(Vector3 p, Quaternion q) {
  SetPosition(p);
  SetRotation(q);
}

void Transform::SetForward(Vector3 direction) {
  // The limit is on the squared length, so directions shorter than about 1e-6 are ignored and the
  // rotation stays.
  if (direction.sqrMagnitude() < 1e-12f) return;
  SetRotation(Quaternion::LookRotation(direction, Vector3::up));
}

void Transform::SetUp(Vector3 direction) {
  if (direction.sqrMagnitude() < 1e-12f) return;
  // Built from world up alone, so the previous heading is not kept.
  SetRotation(Quaternion::FromToRotation(Vector3::up, direction));
}

Vector3 Transform::TransformPoint(Vector3 local) const {
  // Scale, then rotate, then translate; each parent repeats this on the result until the root is
  // passed.
  const Vector3 p = localRotation_ * Vector3::Scale(localScale_, local) + localPosition_;
  return parent_ ? parent_->TransformPoint(p) : p;
}

Vector3 Transform::InverseTransformPoint(Vector3 world) const {
  // Undoes the steps of TransformPoint in reverse, so the outermost parent comes first. An axis of
  // zero scale comes out as 0.
  const Vector3 inParent = parent_ ? parent_->InverseTransformPoint(world) : world;
  return Vector3::Scale(SafeInverseScale(localScale_),
                        Quaternion::Inverse(localRotation_) * (inParent - localPosition_));
}

Vector3 Transform::InverseTransformDirection(Vector3 world) const {
  return Quaternion::Inverse(rotation()) * world;
}

Vector3 Transform::TransformVector(Vector3 local) const {
  const Vector3 v = localRotation_ * Vector3::Scale(localScale_, local);
  return parent_ ? parent_->TransformVector(v) : v;
}

Vector3 Transform::InverseTransformVector(Vector3 world) const {
  const Vector3 inParent = parent_ ? parent_->InverseTransformVector(world) : world;
  return Vector3::Scale(SafeInverseScale(localScale_),
                        Quaternion::Inverse(localRotation_) * inParent);
}

void Transform::Translate(Vector3 translation, Space relativeTo) {
  // Only the direction is turned, not scaled, so the distance moved is in world units even under a
  // scaled parent.
  if (relativeTo == Space::kSelf) translation = TransformDirection(translation);
  SetPosition(position() + translation);
}

void Transform::Rotate(Vector3 eulers, Space relativeTo) {
  const Quaternion q = Quaternion::Euler(eulers);
  if (relativeTo == Space::kSelf) {
    // Multiplying on the right turns about the object's own axes; the world branch multiplies on
    // the left.
    Quaternion local = localRotation_ * q;
    local.Normalize();
    SetLocalRotation(local);
  } else {
    SetRotation(q * rotation());  // normalises
  }
}

void Transform::Rotate(Vector3 axis, float angle, Space relativeTo) {
  // The axis is brought into world space first, so both spaces share the world rotation below.
  if (relativeTo == Space::kSelf) axis = TransformDirection(axis);
  SetRotation(Quaternion::AngleAxis(angle, axis) * rotation());
}

void Transform::RotateAround(Vector3 point, Vector3 axis, float angle) {
  const Quaternion q = Quaternion::AngleAxis(angle, axis);
  // Swings the offset from the point, then the next line turns the object by the same amount. Half
  // a turn about up around the origin takes (1, 0, 0) to (-1, 0, 0).
  SetPosition(point + q * (position() - point));
  SetRotation(q * rotation());
}

void Transform::LookAt(Vector3 worldPosition, Vector3 worldUp) {
  const Vector3 dir = worldPosition - position();
  if (dir.sqrMagnitude() < 1e-12f) return;
  SetRotation(Quaternion::LookRotation(dir, worldUp));
}

}  // namespace engine
