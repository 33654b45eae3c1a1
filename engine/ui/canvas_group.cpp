/*
 * Multiplies group alphas from an object up to the root, so alpha 0.5 under 0.8 gives 0.4.
 */
#include "engine/ui/canvas_group.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"

namespace engine {

void CanvasGroup::SetAlpha(float alpha) {
  // NaN would pass through std::clamp unchanged and then spoil every product.
  ENGINE_FAIL_COND_MSG(std::isnan(alpha), "CanvasGroup", "alpha is NaN; ignored");
  alpha_ = std::clamp(alpha, 0.f, 1.f);
}

float CanvasGroup::GroupAlpha(const GameObject& object) {
  float alpha = 1.f;
  for (const Transform* t = &object.transform(); t; t = t->parent()) {
    for (CanvasGroup* g : t->gameObject().GetComponents<CanvasGroup>()) {
      if (!g->isActiveAndEnabled()) continue;
      alpha *= g->alpha_;
      // This group's own alpha is already in the product.
      if (g->ignoreParentGroups) return alpha;
    }
  }
  return alpha;
}

}  // namespace engine
