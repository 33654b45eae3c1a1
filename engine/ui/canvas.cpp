/*
 * Derives the UI's scale and canvas-unit size from the shared Screen resolution on each call, so
 * nothing here needs refreshing after a resize. Enabling and disabling a canvas adds it to and
 * removes it from UiSystem.
 */
#include "engine/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/render/screen.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"

namespace engine {
// One screen size for the UI and the cameras: a world-space bar or minimap marker is placed
// by a camera projection and hit by UI routing, and the two must agree.
void Canvas::SetScreenSize(Vector2 pixels) {
  // The negated test also rejects NaN, for which every comparison is false.
  ENGINE_FAIL_COND_MSG(!(pixels.x >= 1.f && pixels.y >= 1.f), "Canvas",
                       "screen size must be at least one pixel; ignored");
  Screen::SetResolution(static_cast<int>(std::lround(pixels.x)),
                        static_cast<int>(std::lround(pixels.y)));
}

Vector2 Canvas::screenSize() {
  return {static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
}

float Canvas::scaleFactor() const {
  const Vector2 screen = screenSize();
  // Without a usable reference resolution one canvas unit is one pixel, and the logarithms below
  // never divide by zero.
  if (!(referenceResolution.x > 0.f && referenceResolution.y > 0.f)) return 1.f;
  const float logWidth = std::log2(screen.x / referenceResolution.x);
  const float logHeight = std::log2(screen.y / referenceResolution.y);
  const float match = std::clamp(matchWidthOrHeight, 0.f, 1.f);
  // For 2560x1080 against 1920x1080 at match 0.5, the logs are 0.415 and 0, so the scale is
  // 2^0.2075, about 1.155, and size() is about 2217x935.
  return std::exp2(logWidth + (logHeight - logWidth) * match);
}

Vector2 Canvas::size() const { return screenSize() / scaleFactor(); }

RectTransform& Canvas::rectTransform() const {
  RectTransform* rt = RectTransform::Of(gameObject());
  if (!rt) rt = &gameObject().AddComponent<RectTransform>();
  return *rt;
}

bool Canvas::isRootCanvas() const {
  // The walk starts at the parent so that the canvas does not find itself.
  for (const Transform* t = transform().parent(); t; t = t->parent()) {
    if (t->gameObject().GetComponent<Canvas>()) return false;
  }
  return true;
}

void Canvas::Awake() { rectTransform(); }

void Canvas::OnEnable() { UiSystem::Get().RegisterCanvas(*this); }

void Canvas::OnDisable() {
  if (UiSystem* ui = UiSystem::Find()) ui->UnregisterCanvas(*this);
}

}  // namespace engine
