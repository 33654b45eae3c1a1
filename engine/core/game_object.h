#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"

namespace engine {

class Behaviour;
class Scene;

/// An object's layer index, read and written as an int. A write that changes it moves a
/// revision shared by every object, so a system that keeps layers (the physics world) looks
/// at them again only after some layer changed.
class LayerIndex {
 public:
  LayerIndex() = default;
  LayerIndex(int value) : value_(value) {}  // NOLINT: reads and writes as an int
  LayerIndex(const LayerIndex& other) : value_(other.value_) {}
  LayerIndex& operator=(int value) {
    if (value != value_) {
      value_ = value;
      revision_.fetch_add(1, std::memory_order_relaxed);
    }
    return *this;
  }
  LayerIndex& operator=(const LayerIndex& other) { return *this = other.value_; }
  operator int() const { return value_; }  // NOLINT: reads as an int

  /// Moves on with every change of any object's layer.
  static uint64_t revision() { return revision_.load(std::memory_order_relaxed); }

 private:
  int value_ = 0;
  static inline std::atomic<uint64_t> revision_{0};
};

/// A scene object: name, tag, layer, active flag, a Transform and components it owns.
class GameObject final : public Object {
  struct Key {};  // only the scene creates objects

 public:
  GameObject(Key, Scene& scene, std::string objectName, uint64_t creationIndex);
  ~GameObject() override;

  /// Creates an object in the running scene, under `parent` when given.
  static GameObject& Create(std::string name, Transform* parent = nullptr);
  /// The first active object with this name ("a/b" walks a path from a root object).
  static GameObject* Find(std::string_view name);
  static GameObject* FindWithTag(std::string_view tag);
  static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);

  std::string tag = "Untagged";
  LayerIndex layer;  // 0..31, see LayerMask

  Transform& transform() const { return *transform_; }
  Scene& scene() const { return *scene_; }
  bool CompareTag(std::string_view t) const { return tag == t; }

  template <class T, class... Args>
  T& AddComponent(Args&&... args);
  template <class T>
  T* GetComponent() const;
  template <class T>
  std::vector<T*> GetComponents() const;
  /// GetComponents, appended to `out` (no list of its own).
  template <class T>
  void AppendComponents(std::vector<T*>& out) const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
  template <class T>
  T* GetComponentInParent() const;
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  /// The behaviours among components(), in the same order: for systems that deliver hooks
  /// (contacts, visibility) without a type test per component and event.
  const std::vector<Behaviour*>& behaviours() const { return behaviours_; }

  void SetActive(bool active);
  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  uint64_t creationIndex() const { return creationIndex_; }

 private:
  friend class Scene;
  void Attach(std::unique_ptr<Component> component);

  Scene* scene_;
  Transform* transform_ = nullptr;  // owned by components_[0]
  std::vector<std::unique_ptr<Component>> components_;
  std::vector<Behaviour*> behaviours_;  // the behaviours of components_, in its order
  uint64_t creationIndex_;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  bool keptAcrossLoads_ = false;
};

template <class T, class... Args>
T& GameObject::AddComponent(Args&&... args) {
  static_assert(std::is_base_of_v<Component, T>, "AddComponent needs a Component type");
  static_assert(!std::is_same_v<T, Transform>, "every object already has a Transform");
  auto component = std::make_unique<T>(std::forward<Args>(args)...);
  T& ref = *component;
  Attach(std::move(component));
  return ref;
}

// A behaviour type is looked for among behaviours_ only: a shorter list than components_, in
// the same order.
template <class T>
T* GameObject::GetComponent() const {
  if constexpr (std::is_base_of_v<Behaviour, T>) {
    for (Behaviour* b : behaviours_) {
      if (auto* t = dynamic_cast<T*>(b)) return t;
    }
  } else {
    for (const auto& c : components_) {
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    }
  }
  return nullptr;
}

template <class T>
void GameObject::AppendComponents(std::vector<T*>& out) const {
  if constexpr (std::is_base_of_v<Behaviour, T>) {
    for (Behaviour* b : behaviours_) {
      if (auto* t = dynamic_cast<T*>(b)) out.push_back(t);
    }
  } else {
    for (const auto& c : components_) {
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    }
  }
}

template <class T>
std::vector<T*> GameObject::GetComponents() const {
  std::vector<T*> out;
  AppendComponents(out);
  return out;
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy_) return nullptr;
  if (T* t = GetComponent<T>()) return t;
  for (Transform* child : transform_->children()) {
    if (T* t = child->gameObject().GetComponentInChildren<T>(includeInactive)) return t;
  }
  return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
  std::vector<T*> out;
  if (!includeInactive && !activeInHierarchy_) return out;
  AppendComponents(out);
  for (Transform* child : transform_->children()) {
    for (T* t : child->gameObject().GetComponentsInChildren<T>(includeInactive)) out.push_back(t);
  }
  return out;
}

template <class T>
T* GameObject::GetComponentInParent() const {
  for (Transform* t = transform_; t; t = t->parent()) {
    if (T* found = t->gameObject().GetComponent<T>()) return found;
  }
  return nullptr;
}

}  // namespace engine
