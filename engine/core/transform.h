#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"

namespace engine {

enum class Space { kWorld, kSelf };

/// Channels of the scene's moved lists, one per system that follows poses.
namespace move_channel {
inline constexpr int kRender = 0;
inline constexpr int kPhysics = 1;
inline constexpr int kCount = 2;
}  // namespace move_channel

/// Pose of a GameObject: local position, rotation and scale relative to the parent, and the
/// ordered children. World values are computed from the parent chain.
class Transform final : public Component {
 public:
  Transform* parent() const { return parent_; }
  /// Reparents; with worldPositionStays the world pose is kept, otherwise the local one.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  Transform& root();
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform* GetChild(int index) const;
  const std::vector<Transform*>& children() const { return children_; }
  /// A direct or indirect child by name; "a/b" walks a path of direct children.
  Transform* Find(std::string_view name) const;
  bool IsChildOf(const Transform& other) const;  // true for itself too
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling();

  Vector3 localPosition() const { return localPosition_; }
  void SetLocalPosition(Vector3 p);
  Quaternion localRotation() const { return localRotation_; }
  void SetLocalRotation(Quaternion q);
  Vector3 localScale() const { return localScale_; }
  void SetLocalScale(Vector3 s);
  Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
  void SetLocalEulerAngles(Vector3 e) { SetLocalRotation(Quaternion::Euler(e)); }

  Vector3 position() const;
  void SetPosition(Vector3 p);
  Quaternion rotation() const;
  void SetRotation(Quaternion q);
  Vector3 eulerAngles() const { return rotation().eulerAngles(); }
  void SetEulerAngles(Vector3 e) { SetRotation(Quaternion::Euler(e)); }
  /// Product of the scales up the chain (exact without rotated non-uniform scale).
  Vector3 lossyScale() const;
  /// Moves on whenever this transform or one of its parents moves, turns, scales or is
  /// re-parented, and never comes back to a value it had: a cache of a world pose keeps the
  /// stamp it was made at and is current while the stamp is the same.
  uint64_t poseStamp() const { return stamp_; }
  void SetPositionAndRotation(Vector3 p, Quaternion q);

  /// A system that keeps world data of components (boxes of renderers) asks to hear of every
  /// change of this transform's world pose: from then on, each change puts `watcher` once on
  /// the scene's moved list of `channel` (see Scene::TakeMoved), so the system's work follows
  /// what moves rather than what exists. `watcher` is a component of this transform's object.
  /// Unwatch before the component goes; it also takes the component off a list it waits on.
  void Watch(Component& watcher, int channel);
  void Unwatch(Component& watcher, int channel);

  Vector3 forward() const { return rotation() * Vector3::forward; }
  Vector3 right() const { return rotation() * Vector3::right; }
  Vector3 up() const { return rotation() * Vector3::up; }
  /// Turns the object so its forward is `direction` (ignored when zero).
  void SetForward(Vector3 direction);
  void SetUp(Vector3 direction);

  Vector3 TransformPoint(Vector3 local) const;
  Vector3 InverseTransformPoint(Vector3 world) const;
  /// Rotation only.
  Vector3 TransformDirection(Vector3 local) const { return rotation() * local; }
  Vector3 InverseTransformDirection(Vector3 world) const;
  /// Rotation and scale.
  Vector3 TransformVector(Vector3 local) const;
  Vector3 InverseTransformVector(Vector3 world) const;

  void Translate(Vector3 translation, Space relativeTo = Space::kSelf);
  void Rotate(Vector3 eulers, Space relativeTo = Space::kSelf);
  void Rotate(Vector3 axis, float angle, Space relativeTo = Space::kSelf);
  void RotateAround(Vector3 point, Vector3 axis, float angle);
  void LookAt(Vector3 worldPosition, Vector3 worldUp = Vector3::up);
  void LookAt(const Transform& target, Vector3 worldUp = Vector3::up) {
    LookAt(target.position(), worldUp);
  }

 private:
  friend class GameObject;
  friend class Scene;
  void DetachFromParent();
  /// The pose changed: a new stamp, later than every stamp handed out so far, for this
  /// transform and everything under it (their world poses changed with it).
  void Touch();
  void Stamp(uint64_t stamp);
  void QueueWatchers();
  /// `watcher` was taken off its moved list: the next change queues it again.
  void Heard(Component& watcher, int channel);

  struct Watcher {
    Component* component;
    int channel;
    bool queued;  // on the scene's moved list of its channel
  };
  std::vector<Watcher> watchers_;
  bool anyUnqueued_ = false;  // some watcher is not on its list yet

  // Shared by every transform so stamps never repeat, whichever object a cache belonged to;
  // atomic because a server may run rooms on threads of their own.
  static inline std::atomic<uint64_t> nextStamp_{0};

  uint64_t stamp_ = nextStamp_.fetch_add(1, std::memory_order_relaxed) + 1;
  Vector3 localPosition_;
  Quaternion localRotation_;
  Vector3 localScale_ = Vector3::one;
  Transform* parent_ = nullptr;       // non-owning; objects own themselves through the scene
  std::vector<Transform*> children_;  // sibling order
};

}  // namespace engine
