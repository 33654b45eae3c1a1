#pragma once

#include <vector>

#include "engine/core/ref.h"
#include "engine/core/runtime.h"

namespace engine {

class Animator;

/// Steps every enabled animator once per frame by the game's frame time, after Update,
/// routines and named calls. Animation events fire from here.
class AnimationSystem final : public RuntimeSystem {
 public:
  int order() const override { return system_order::kAnimation; }
  void FrameStep(float deltaTime) override;

  void Register(Animator& animator);
  void Unregister(Animator& animator);
  size_t animatorCount() const;

 private:
  std::vector<Ref<Animator>> animators_;  // enable order; null entries dropped after a step
  bool stepping_ = false;
};

}  // namespace engine
