/*
 * Computes boxes on demand by walking up the parents: rect() recurses to the root canvas, or to an
 * empty box without a UI parent, and ScreenMapping accumulates origin and scale the same way for
 * WorldRect. The Transform's localPosition is a second input: its difference from
 * mirroredPosition_ is a pending move, which anchoredPosition() adds until CommitPlacement folds
 * it in. Read the position through that method, since the field alone can be out of date.
 */
#include "engine/ui/rect_transform.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"

namespace engine {
namespace {

// Turns a negative extent, as a negative localScale gives, into a positive one: min 10 with size
// -4 becomes min 6 with size 4.
Rect Normalised(Vector2 min, Vector2 size) {
  const float x0 = std::min(min.x, min.x + size.x);
  const float y0 = std::min(min.y, min.y + size.y);
  return {x0, y0, std::abs(size.x), std::abs(size.y)};
}

// The root canvas's box: the screen in canvas units, pivot at the origin.
Rect CanvasRect(const Canvas& canvas, Vector2 pivot) {
  const Vector2 size = canvas.size();
  return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
}

}  // namespace

RectTransform* RectTransform::Of(const GameObject& object) {
  const auto& components = object.components();
  for (size_t i = 1; i < components.size(); ++i) {  // [0] is the Transform
    if (auto* r = dynamic_cast<RectTransform*>(components[i].get())) return r;
  }
  return nullptr;
}

void RectTransform::SetAnchorMin(Vector2 v) { anchorMin_ = v; }
void RectTransform::SetAnchorMax(Vector2 v) { anchorMax_ = v; }
void RectTransform::SetAnchors(Vector2 min, Vector2 max) {
  anchorMin_ = min;
  anchorMax_ = max;
}
void RectTransform::SetPivot(Vector2 v) { pivot_ = v; }
void RectTransform::SetSizeDelta(Vector2 v) { sizeDelta_ = v; }

void RectTransform::SetAnchoredPosition(Vector2 v) {
  anchoredPosition_ = v;
  // Taking the current localPosition as the new baseline discards a pending move; otherwise
  // anchoredPosition() would return v plus that move.
  if (mirrored_) {
    const Vector3 lp = transform().localPosition();
    mirroredPosition_ = {lp.x, lp.y};  // nothing pending any more
  }
}

Vector2 RectTransform::PendingTransformMove() const {
  // Before the first CommitPlacement there is no baseline to measure a move from.
  if (!mirrored_) return Vector2::zero;
  const Vector3 lp = transform().localPosition();
  return Vector2(lp.x, lp.y) - mirroredPosition_;
}

Vector2 RectTransform::anchoredPosition() const {
  return anchoredPosition_ + PendingTransformMove();
}

Vector2 RectTransform::offsetMin() const {
  return anchoredPosition() - Vector2::Scale(sizeDelta_, pivot_);
}

Vector2 RectTransform::offsetMax() const {
  return anchoredPosition() + Vector2::Scale(sizeDelta_, Vector2::one - pivot_);
}

void RectTransform::SetOffsetMin(Vector2 v) {
  // Read before sizeDelta_ changes, because offsetMax() depends on it. With pivot 0.5, size 100
  // and position 0, a new minimum of -30 gives size 80 and position 10, so the maximum stays at
  // 50.
  const Vector2 max = offsetMax();
  sizeDelta_ = max - v;
  SetAnchoredPosition(v + Vector2::Scale(sizeDelta_, pivot_));
}

void RectTransform::SetOffsetMax(Vector2 v) {
  const Vector2 min = offsetMin();
  sizeDelta_ = v - min;
  SetAnchoredPosition(min + Vector2::Scale(sizeDelta_, pivot_));
}

void RectTransform::StretchToParent() {
  anchorMin_ = Vector2::zero;
  anchorMax_ = Vector2::one;
  sizeDelta_ = Vector2::zero;
  SetAnchoredPosition(Vector2::zero);
}

void RectTransform::SetSize(Vector2 size) {
  const RectTransform* parent = parentRect();
  const Vector2 parentSize = parent ? parent->rect().size() : Vector2::zero;
  // The anchored span already supplies part of the size: anchors 0..1 in a parent 800 wide need a
  // sizeDelta of -200 for a width of 600.
  sizeDelta_ = size - Vector2::Scale(anchorMax_ - anchorMin_, parentSize);
}

// On one axis, a parent from -400 to 400 with anchors 0.25 and 0.75 gives lo -200 and hi 200. A
// sizeDelta of -20 makes the size 380, and with pivot 0.5 and position 10 the pivot lands at 10 in
// the parent and the local box starts at -190.
RectTransform::Placement RectTransform::PlaceIn(const Rect& parentLocal) const {
  const Vector2 lo = parentLocal.min() + Vector2::Scale(anchorMin_, parentLocal.size());
  const Vector2 hi = parentLocal.min() + Vector2::Scale(anchorMax_, parentLocal.size());
  const Vector2 size = (hi - lo) + sizeDelta_;
  Placement p;
  p.pivotInParent = lo + Vector2::Scale(hi - lo, pivot_) + anchoredPosition();
  p.localRect = Rect(-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y);
  return p;
}

Canvas* RectTransform::canvas() const {
  Canvas* found = nullptr;
  for (const Transform* t = &transform(); t; t = t->parent()) {
    // There is no early exit, so the outermost canvas wins.
    if (auto* c = t->gameObject().GetComponent<Canvas>()) found = c;
  }
  return found;
}

RectTransform* RectTransform::parentRect() const {
  if (auto* c = gameObject().GetComponent<Canvas>(); c && c->isRootCanvas()) return nullptr;
  const Transform* parent = transform().parent();
  return parent ? Of(parent->gameObject()) : nullptr;
}

Rect RectTransform::rect() const {
  if (auto* c = gameObject().GetComponent<Canvas>(); c && c->isRootCanvas()) {
    return CanvasRect(*c, pivot_);
  }
  const RectTransform* parent = parentRect();
  return PlaceIn(parent ? parent->rect() : Rect::zero).localRect;
}

void RectTransform::ScreenMapping(Vector2& origin, Vector2& scale) const {
  if (auto* c = gameObject().GetComponent<Canvas>(); c && c->isRootCanvas()) {
    const float f = c->scaleFactor();
    // The root's local origin is its pivot, so pivot 0.5 on a 1920x1080 screen maps to pixel (960,
    // 540). The root's own localScale is not used.
    origin = Vector2::Scale(pivot_, Canvas::screenSize());
    scale = {f, f};
    return;
  }
  const Vector3 own = transform().localScale();
  const RectTransform* parent = parentRect();
  if (!parent) {
    origin = PlaceIn(Rect::zero).pivotInParent;
    scale = {own.x, own.y};
    return;
  }
  Vector2 parentOrigin;
  Vector2 parentScale;
  parent->ScreenMapping(parentOrigin, parentScale);
  // The pivot's place is scaled by the parents alone; this object's localScale enters just below,
  // so it scales the box about its pivot without moving the pivot.
  origin = parentOrigin + Vector2::Scale(PlaceIn(parent->rect()).pivotInParent, parentScale);
  scale = Vector2::Scale(parentScale, {own.x, own.y});
}

Rect RectTransform::WorldRect() const {
  Vector2 origin;
  Vector2 scale;
  ScreenMapping(origin, scale);
  const Rect local = rect();
  return Normalised(origin + Vector2::Scale(local.min(), scale),
                    Vector2::Scale(local.size(), scale));
}

void RectTransform::CommitPlacement(Vector2 pivotInParent) {
  // Must come before the Transform and the mirror are written, because the pending move is
  // computed from both.
  anchoredPosition_ = anchoredPosition();
  Transform& t = transform();
  const Vector3 lp = t.localPosition();
  t.SetLocalPosition({pivotInParent.x, pivotInParent.y, lp.z});
  mirroredPosition_ = pivotInParent;
  mirrored_ = true;
}

void RectTransform::RefreshCache() const {
  const size_t count = gameObject().components().size();
  // Removing one component and adding another leaves the count unchanged, so a cached reference
  // that has become null also forces a new look-up.
  const bool lost = (hadGraphic_ && !graphic_.Get()) || (hadGroup_ && !canvasGroup_.Get());
  if (count == scannedComponents_ && !lost) return;
  scannedComponents_ = count;
  graphic_ = gameObject().GetComponent<Graphic>();
  canvasGroup_ = gameObject().GetComponent<CanvasGroup>();
  hadGraphic_ = graphic_.Get() != nullptr;
  hadGroup_ = canvasGroup_.Get() != nullptr;
}

Graphic* RectTransform::graphic() const {
  RefreshCache();
  return graphic_.Get();
}

CanvasGroup* RectTransform::canvasGroup() const {
  RefreshCache();
  return canvasGroup_.Get();
}

}  // namespace engine
