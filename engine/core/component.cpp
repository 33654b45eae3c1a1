/*
 * Walks objects for the component look-ups, whose header templates hand down a type test and a
 * flag saying which list to scan. The object itself is tested first, then its subtree depth first
 * or its chain of parents, and the first match ends the walk. The templates cast the result back
 * to the requested type.
 */
#include "engine/core/component.h"

#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"

namespace engine {

Transform& Component::transform() const { return gameObject_->transform(); }

bool Component::CompareTag(std::string_view tag) const { return gameObject_->CompareTag(tag); }

namespace {

Component* FindOn(const GameObject& object, bool (*match)(const Component&), bool behaviours) {
  if (behaviours) {
    for (Behaviour* b : object.behaviours()) {
      if (match(*b)) return b;
    }
    return nullptr;
  }
  for (const auto& c : object.components()) {
    if (match(*c)) return c.get();
  }
  return nullptr;
}

Component* FindBelow(const GameObject& object, bool (*match)(const Component&),
                     bool includeInactive, bool behaviours) {
  // The starting object is tested too: called on an inactive object without includeInactive, the
  // search gives null even if that object holds a match.
  if (!includeInactive && !object.activeInHierarchy()) return nullptr;
  if (Component* found = FindOn(object, match, behaviours)) return found;
  for (Transform* child : object.transform().children()) {
    if (Component* found = FindBelow(child->gameObject(), match, includeInactive, behaviours)) {
      return found;
    }
  }
  return nullptr;
}

}  // namespace

Component* Component::FindOnObject(Match match, bool behaviours) const {
  return FindOn(*gameObject_, match, behaviours);
}

Component* Component::FindInChildren(Match match, bool includeInactive, bool behaviours) const {
  return FindBelow(*gameObject_, match, includeInactive, behaviours);
}

Component* Component::FindInParent(Match match, bool behaviours) const {
  // Unlike the downward search, this one pays no attention to whether an object is active.
  for (Transform* t = &gameObject_->transform(); t; t = t->parent()) {
    if (Component* found = FindOn(t->gameObject(), match, behaviours)) return found;
  }
  return nullptr;
}

}  // namespace engine
