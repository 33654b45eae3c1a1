#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/runtime.h"

namespace engine {

class ParticleSystem;

/// Steps every active ParticleSystem once per frame on game time, after Update.
class ParticleSimulation final : public RuntimeSystem {
 public:
  int order() const override { return system_order::kVisibility; }
  void FrameStep(float deltaTime) override;

  const std::vector<ParticleSystem*>& systems() const { return systems_; }

  /// Seed for the next emitter made in this runtime: the emitters' creation order alone decides
  /// it, so making one never draws from the game's random sequence.
  uint64_t NextEmitterSeed() { return ++emittersMade_; }

 private:
  friend class ParticleSystem;
  void Add(ParticleSystem& system);
  void Remove(ParticleSystem& system);

  std::vector<ParticleSystem*> systems_;  // non-owning; each removes itself before it dies
  uint64_t emittersMade_ = 0;
};

}  // namespace engine
