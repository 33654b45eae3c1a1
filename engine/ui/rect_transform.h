#pragma once

#include <cstddef>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/math/rect.h"
#include "engine/math/vector2.h"

namespace engine {

class Canvas;
class CanvasGroup;
class GameObject;
class Graphic;

/// The box of a UI object, placed relative to its parent's box.
///
/// Anchors are fractions (0..1) of the parent's box; the pivot is a fraction of this box.
/// With both anchors at one point the box has size `sizeDelta` and its pivot sits
/// `anchoredPosition` away from that point; with anchors apart, the box stretches with the
/// parent and `sizeDelta` is what it adds to the anchored span. Units are canvas units (the
/// reference resolution); on screen they are multiplied by the canvas scale factor and by the
/// Transform localScale of this object and its UI parents. Sibling order (and so draw and hit
/// order) is the Transform's child order: later siblings are drawn over earlier ones.
///
/// The object's Transform localPosition mirrors the pivot's place in the parent box; writing the
/// Transform's position moves anchoredPosition by the same amount at the next layout.
class RectTransform final : public Component {
 public:
  Vector2 anchorMin() const { return anchorMin_; }
  Vector2 anchorMax() const { return anchorMax_; }
  Vector2 pivot() const { return pivot_; }
  /// Includes a move of the Transform made since the last layout.
  Vector2 anchoredPosition() const;
  Vector2 sizeDelta() const { return sizeDelta_; }
  void SetAnchorMin(Vector2 v);
  void SetAnchorMax(Vector2 v);
  void SetAnchors(Vector2 min, Vector2 max);
  void SetPivot(Vector2 v);
  void SetAnchoredPosition(Vector2 v);
  void SetSizeDelta(Vector2 v);
  /// Lower-left corner relative to the lower-left anchor, canvas units.
  Vector2 offsetMin() const;
  /// Upper-right corner relative to the upper-right anchor, canvas units.
  Vector2 offsetMax() const;
  void SetOffsetMin(Vector2 v);
  void SetOffsetMax(Vector2 v);
  /// Stretches to fill the parent (anchors 0..1, offsets zero).
  void StretchToParent();
  /// Sets the size along both axes by adjusting sizeDelta for the current anchors.
  void SetSize(Vector2 size);

  /// This box in its own space: the pivot at the origin, canvas units. Computed from the parent
  /// chain on each call, so it is right straight after a change.
  Rect rect() const;
  /// This box on screen, pixels (origin bottom-left, y up).
  Rect WorldRect() const;
  /// The root canvas this object is laid out in, or null outside any canvas.
  Canvas* canvas() const;
  /// The parent's RectTransform, null at a canvas root or without a UI parent.
  RectTransform* parentRect() const;

  /// The Graphic and CanvasGroup on the same object (looked up again when components change).
  Graphic* graphic() const;
  CanvasGroup* canvasGroup() const;

  /// The RectTransform of `object`, or null.
  static RectTransform* Of(const GameObject& object);

 private:
  friend class UiSystem;

  struct Placement {
    Rect localRect;         // own space, pivot at origin
    Vector2 pivotInParent;  // parent's own space
  };
  Placement PlaceIn(const Rect& parentLocalRect) const;
  /// Screen mapping of this box: screen = origin + local * scale.
  void ScreenMapping(Vector2& origin, Vector2& scale) const;
  /// How far the Transform's localPosition was moved from outside since the last layout.
  Vector2 PendingTransformMove() const;
  /// Folds that move into anchoredPosition and mirrors `pivotInParent` into the Transform.
  void CommitPlacement(Vector2 pivotInParent);
  void RefreshCache() const;

  Vector2 anchorMin_{0.5f, 0.5f};
  Vector2 anchorMax_{0.5f, 0.5f};
  Vector2 pivot_{0.5f, 0.5f};
  Vector2 anchoredPosition_;
  Vector2 sizeDelta_{100.f, 100.f};

  Vector2 mirroredPosition_;  // what the last layout wrote to the Transform's localPosition
  bool mirrored_ = false;

  mutable Ref<Graphic> graphic_;
  mutable Ref<CanvasGroup> canvasGroup_;
  mutable size_t scannedComponents_ = 0;  // component count at the last look-up
  mutable bool hadGraphic_ = false;
  mutable bool hadGroup_ = false;
};

}  // namespace engine
