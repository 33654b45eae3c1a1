#pragma once

#include "engine/core/behaviour.h"
#include "engine/math/vector2.h"

namespace engine {

/// Shrinks its object evenly (Transform localScale) so that its box, plus `margin` on every side,
/// fits inside the parent's box; never enlarges it past its own size. A panel designed for the
/// reference screen stays whole on a short or narrow one. Runs after every Update.
class ScaleToFit : public Behaviour {
 public:
  Vector2 margin{20.f, 20.f};  // canvas units, each side

  /// The scale the box takes in a parent of `parentSize` (canvas units).
  float ScaleFor(Vector2 parentSize) const;
  /// Applies it now.
  void Fit();
  void LateUpdate() override { Fit(); }
};

}  // namespace engine
