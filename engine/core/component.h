#pragma once

#include "engine/core/object.h"

namespace engine {

class GameObject;
class Transform;

/// Something attached to a GameObject. The object owns its components.
class Component : public Object {
 public:
  ~Component() override = default;

  GameObject& gameObject() const { return *gameObject_; }
  Transform& transform() const;

  template <class T>
  T* GetComponent() const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  T* GetComponentInParent() const;
  bool CompareTag(std::string_view tag) const;

 protected:
  // Engine-side hooks for components the runtime manages (colliders, renderers, sources...):
  // called when the component starts or stops counting in the world (its object becomes active
  // or inactive in the hierarchy, or it is added or destroyed).
  virtual void OnEngineActivate() {}
  virtual void OnEngineDeactivate() {}

 private:
  friend class GameObject;
  friend class Scene;
  GameObject* gameObject_ = nullptr;  // the owner; outlives the component
  bool engineActive_ = false;
};

}  // namespace engine
