#include "engine/core/component.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"

namespace engine {

Transform& Component::transform() const { return gameObject_->transform(); }

bool Component::CompareTag(std::string_view tag) const { return gameObject_->CompareTag(tag); }

namespace {

Component* FindOn(const GameObject& object, bool (*match)(const Component&)) {
  for (const auto& c : object.components()) {
    if (match(*c)) return c.get();
  }
  return nullptr;
}

Component* FindBelow(const GameObject& object, bool (*match)(const Component&),
                     bool includeInactive) {
  if (!includeInactive && !object.activeInHierarchy()) return nullptr;
  if (Component* found = FindOn(object, match)) return found;
  for (Transform* child : object.transform().children()) {
    if (Component* found = FindBelow(child->gameObject(), match, includeInactive)) return found;
  }
  return nullptr;
}

}  // namespace

Component* Component::FindOnObject(Match match) const { return FindOn(*gameObject_, match); }

Component* Component::FindInChildren(Match match, bool includeInactive) const {
  return FindBelow(*gameObject_, match, includeInactive);
}

Component* Component::FindInParent(Match match) const {
  for (Transform* t = &gameObject_->transform(); t; t = t->parent()) {
    if (Component* found = FindOn(t->gameObject(), match)) return found;
  }
  return nullptr;
}

}  // namespace engine
