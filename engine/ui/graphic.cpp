/*
 * Works out a graphic's visibility on each call from its own state, its canvas and the groups
 * above it, caching nothing.
 */
#include "engine/ui/graphic.h"

#include "engine/core/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"

namespace engine {

float Graphic::effectiveAlpha() const { return color.a * CanvasGroup::GroupAlpha(gameObject()); }

bool Graphic::IsVisible() const {
  if (!isActiveAndEnabled()) return false;
  const Canvas* c = canvas();
  // canvas() gives the outermost canvas, so a disabled canvas nested in between is not noticed
  // here.
  return c && c->isActiveAndEnabled() && effectiveAlpha() > 0.f;
}

RectTransform* Graphic::rectTransform() const { return RectTransform::Of(gameObject()); }

Canvas* Graphic::canvas() const {
  const RectTransform* rt = rectTransform();
  return rt ? rt->canvas() : nullptr;
}

void Graphic::Awake() {
  if (!rectTransform()) gameObject().AddComponent<RectTransform>();
}

}  // namespace engine
