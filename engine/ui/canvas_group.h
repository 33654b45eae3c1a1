#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"

namespace engine {

/// Fades and gates a whole subtree: its alpha multiplies every graphic below it; with
/// interactable off no widget below takes input; with blocksRaycasts off pointer hits pass
/// through the subtree to what lies beneath. A disabled group has no effect.
class CanvasGroup : public Behaviour {
 public:
  bool interactable = true;
  bool blocksRaycasts = true;
  /// The groups above this one stop counting.
  bool ignoreParentGroups = false;

  float alpha() const { return alpha_; }
  /// Clamped to 0..1.
  void SetAlpha(float alpha);

  /// The product of the alphas of the enabled groups on `object` and above it (stopping after
  /// one that ignores its parents); 1 without groups.
  static float GroupAlpha(const GameObject& object);

 private:
  float alpha_ = 1.f;
};

}  // namespace engine
