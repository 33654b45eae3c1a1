#pragma once

#include "engine/core/behaviour.h"
#include "engine/math/color.h"

namespace engine {

class Canvas;
class RectTransform;

/// Something the UI draws: a box filled by a subclass (Text, Image). Drawn in tree order under
/// its canvas; pointer hits go to the topmost raycastTarget.
///
/// A graphic is visible when its object is active in the hierarchy, the graphic is enabled, its
/// root canvas is enabled and its effective alpha (color.a times the alpha of every enabled
/// CanvasGroup above it, itself included) is above zero. Alpha does not stop pointer hits; a
/// CanvasGroup with blocksRaycasts off does.
class Graphic : public Behaviour {
 public:
  Color color = Color::white;
  bool raycastTarget = true;

  /// color.a times the alpha of the canvas groups above it.
  float effectiveAlpha() const;
  bool IsVisible() const;
  /// Null until the object has a RectTransform (Awake adds one when missing).
  RectTransform* rectTransform() const;
  Canvas* canvas() const;

  void Awake() override;
};

}  // namespace engine
