/*
 * Answers whether a handler may take input by walking from its object to the root and asking each
 * enabled CanvasGroup.
 */
#include "engine/ui/pointer_handler.h"

#include "engine/core/game_object.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"

namespace engine {

bool PointerHandler::IsInteractable() const {
  return isActiveAndEnabled() && GroupsAllowInteraction(gameObject());
}

RectTransform* PointerHandler::rectTransform() const { return RectTransform::Of(gameObject()); }

bool PointerHandler::GroupsAllowInteraction(const GameObject& object) {
  for (const Transform* t = &object.transform(); t; t = t->parent()) {
    for (CanvasGroup* g : t->gameObject().GetComponents<CanvasGroup>()) {
      if (!g->isActiveAndEnabled()) continue;
      // Tested before ignoreParentGroups, so a group that shuts out its parents can still block
      // its own subtree.
      if (!g->interactable) return false;
      if (g->ignoreParentGroups) return true;
    }
  }
  return true;
}

}  // namespace engine
