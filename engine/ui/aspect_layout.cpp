#include "engine/ui/aspect_layout.h"

#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

namespace engine {

bool AspectLayout::IsWide(Vector2 pixels) const {
  return pixels.y > 0.f && pixels.x >= pixels.y * wideAspect;
}

void AspectLayout::Apply() {
  const Vector2 screen = Canvas::screenSize();
  appliedFor_ = screen;
  const bool wide = IsWide(screen);
  for (const Entry& entry : entries) {
    RectTransform* rect = entry.target.Get();
    if (!rect) continue;
    const Placement& p = wide ? entry.wide : entry.narrow;
    rect->SetAnchors(p.anchor, p.anchor);
    rect->SetSizeDelta(p.size);
    rect->SetAnchoredPosition(p.position);
  }
}

void AspectLayout::Start() { Apply(); }

void AspectLayout::LateUpdate() {
  if (Canvas::screenSize() != appliedFor_) Apply();
}

}  // namespace engine
