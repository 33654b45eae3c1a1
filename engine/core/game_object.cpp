/*
 * Builds a scene object around its Transform, takes ownership of added components, and forwards
 * creation, look-ups and activation changes to the scene. Each change is stored in the object
 * before the scene is told.
 */
#include "engine/core/game_object.h"

#include "engine/core/behaviour.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"

namespace engine {

GameObject::GameObject(Key, Scene& scene, std::string objectName, uint64_t creationIndex)
    : scene_(&scene), creationIndex_(creationIndex) {
  name = std::move(objectName);
  auto t = std::make_unique<Transform>();
  // The owner is set by hand because the Transform does not pass through Attach.
  t->gameObject_ = this;
  transform_ = t.get();
  components_.push_back(std::move(t));
}

GameObject::~GameObject() = default;

GameObject& GameObject::Create(std::string objectName, Transform* parent) {
  return Runtime::Get().scene().CreateObject(std::move(objectName), parent);
}

GameObject* GameObject::Find(std::string_view objectName) {
  return Runtime::Get().scene().Find(objectName);
}

GameObject* GameObject::FindWithTag(std::string_view t) {
  return Runtime::Get().scene().FindWithTag(t);
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view t) {
  return Runtime::Get().scene().FindGameObjectsWithTag(t);
}

void GameObject::Attach(std::unique_ptr<Component> component) {
  Component& c = *component;
  c.gameObject_ = this;
  components_.push_back(std::move(component));
  if (auto* b = dynamic_cast<Behaviour*>(&c)) behaviours_.push_back(b);
  // Comes last so that look-ups made during this call already find the component in both lists.
  scene_->OnComponentAttached(c);
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  // Only the object's own flag changes here; activeInHierarchy_ is not touched.
  activeSelf_ = active;
  scene_->OnSetActive(*this);
}

}  // namespace engine
