/*
 * Takes the tighter of the width and height ratios as one factor for both axes and leaves z at 1.
 */
#include "engine/ui/scale_to_fit.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/ui/rect_transform.h"

namespace engine {

float ScaleToFit::ScaleFor(Vector2 parentSize) const {
  const RectTransform* rect = RectTransform::Of(gameObject());
  if (!rect) return 1.f;
  // A 400 by 200 box with margin 20 counts as 440 by 240; in a 330 by 240 parent the ratios are
  // 0.75 and 1, so 0.75 wins.
  const Vector2 own = rect->rect().size() + margin * 2.f;
  if (!(own.x > 0.f && own.y > 0.f)) return 1.f;
  return std::clamp(std::min(parentSize.x / own.x, parentSize.y / own.y), 0.f, 1.f);
}

void ScaleToFit::Fit() {
  const RectTransform* rect = RectTransform::Of(gameObject());
  const RectTransform* parent = rect ? rect->parentRect() : nullptr;
  if (!parent) return;
  const float s = ScaleFor(parent->rect().size());
  transform().SetLocalScale({s, s, 1.f});
}

}  // namespace engine
