#pragma once

#include "engine/core/behaviour.h"
#include "engine/math/vector2.h"

namespace engine {

class RectTransform;

/// The root of a UI tree, drawn over the 3D view. Its RectTransform covers the whole screen in
/// canvas units: the screen in pixels divided by scaleFactor().
///
/// The scale factor blends the width and height ratios of screen to reference resolution in
/// log space: scale = 2^lerp(log2(w / refW), log2(h / refH), matchWidthOrHeight). At 0 the
/// width decides, at 1 the height, at 0.5 both count equally, so a 2:1 phone keeps a 16:9
/// layout readable without stretching it. Canvases draw in ascending sortOrder (then in the
/// order they were enabled); a higher one is over a lower one for drawing and pointer hits.
/// A Canvas below another canvas is laid out as a plain box of its parent; its sortOrder is not
/// used.
class Canvas : public Behaviour {
 public:
  Vector2 referenceResolution{1920.f, 1080.f};  // canvas units
  float matchWidthOrHeight = 0.5f;              // 0 = match width, 1 = match height
  int sortOrder = 0;

  /// Pixels per canvas unit for the current screen size.
  float scaleFactor() const;
  /// The screen in canvas units.
  Vector2 size() const;
  RectTransform& rectTransform() const;
  /// True when no Canvas sits above this one.
  bool isRootCanvas() const;

  /// The screen (or window) size in pixels: engine::Screen's, which cameras use too; set by
  /// the front end, and by tests. 1280x720 until set.
  static void SetScreenSize(Vector2 pixels);
  static Vector2 screenSize();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class UiSystem;
  uint64_t enableSerial_ = 0;  // tie-break for equal sortOrder
};

}  // namespace engine
