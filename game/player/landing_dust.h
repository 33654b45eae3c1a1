#pragma once

#include <string_view>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"

namespace engine {
class ParticleSystem;
}

namespace game {

/// A puff of dust at the cat's feet when it comes down from a jump: on the model, it hears the
/// jump clip's landing event and bursts `count` particles from its emitter. Only the look
/// changes.
class LandingDust : public engine::Behaviour {
 public:
  engine::Ref<engine::ParticleSystem> dust;
  int count = 18;

  /// Puffs seen so far.
  int puffCount() const { return puffCount_; }

  void OnAnimationEvent(std::string_view name) override;

 private:
  int puffCount_ = 0;
};

}  // namespace game
