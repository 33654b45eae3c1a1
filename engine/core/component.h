#pragma once

#include <string_view>
#include <type_traits>

#include "engine/core/object.h"

namespace engine {

class Behaviour;
class GameObject;
class Transform;

/// Something attached to a GameObject. The object owns its components.
class Component : public Object {
 public:
  ~Component() override = default;

  GameObject& gameObject() const { return *gameObject_; }
  Transform& transform() const;

  // Look-ups on the owner, its children and its parents. Defined here so every caller can
  // instantiate them with only this header.
  template <class T>
  T* GetComponent() const {
    return dynamic_cast<T*>(FindOnObject(&IsA<T>, kBehaviourType<T>));
  }
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    return dynamic_cast<T*>(FindInChildren(&IsA<T>, includeInactive, kBehaviourType<T>));
  }
  template <class T>
  T* GetComponentInParent() const {
    return dynamic_cast<T*>(FindInParent(&IsA<T>, kBehaviourType<T>));
  }
  bool CompareTag(std::string_view tag) const;

 protected:
  // Engine-side hooks for components the runtime manages (colliders, renderers, sources...):
  // called when the component starts or stops counting in the world (its object becomes active
  // or inactive in the hierarchy, or it is added or destroyed).
  virtual void OnEngineActivate() {}
  virtual void OnEngineDeactivate() {}

 private:
  using Match = bool (*)(const Component&);
  template <class T>
  static bool IsA(const Component& c) {
    return dynamic_cast<const T*>(&c) != nullptr;
  }
  // A behaviour type is looked for among an object's behaviours only, a shorter list than its
  // components and in the same order.
  template <class T>
  static constexpr bool kBehaviourType = std::is_base_of_v<Behaviour, T>;
  Component* FindOnObject(Match match, bool behaviours) const;
  Component* FindInChildren(Match match, bool includeInactive, bool behaviours) const;
  Component* FindInParent(Match match, bool behaviours) const;

  friend class GameObject;
  friend class Scene;
  GameObject* gameObject_ = nullptr;  // the owner; outlives the component
  bool engineActive_ = false;
};

}  // namespace engine
