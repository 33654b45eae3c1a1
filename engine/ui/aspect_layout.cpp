/*
 * Compares the screen's width with its height times a threshold to pick each box's placement, and
 * repeats this in LateUpdate when the size differs from the one Apply recorded.
 */
#include "engine/ui/aspect_layout.h"

#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

namespace engine {

// With wideAspect at 1.5, 1920x1080 is wide because 1920 >= 1620; zero height is never wide.
bool AspectLayout::IsWide(Vector2 pixels) const {
  return pixels.y > 0.f && pixels.x >= pixels.y * wideAspect;
}

bool AspectLayout::IsWider(Vector2 pixels) const {
  return widerAspect > 0.f && pixels.y > 0.f && pixels.x >= pixels.y * widerAspect;
}

namespace {

void Place(RectTransform& rect, const AspectLayout::Placement& p) {
  rect.SetAnchors(p.anchor, p.anchor);
  rect.SetSizeDelta(p.size);
  rect.SetAnchoredPosition(p.position);
}

}  // namespace

void AspectLayout::Apply() {
  const Vector2 screen = Canvas::screenSize();
  appliedFor_ = screen;
  const bool wide = IsWide(screen);
  for (const Entry& entry : entries) {
    RectTransform* rect = entry.target.Get();
    if (!rect) continue;
    Place(*rect, wide ? entry.wide : entry.narrow);
  }
  // This pass runs second so that a box in both lists ends with its wider placement.
  if (!IsWider(screen)) return;
  for (const Wider& entry : wider) {
    if (RectTransform* rect = entry.target.Get()) Place(*rect, entry.placement);
  }
}

void AspectLayout::Start() { Apply(); }

void AspectLayout::LateUpdate() {
  if (Canvas::screenSize() != appliedFor_) Apply();
}

}  // namespace engine
