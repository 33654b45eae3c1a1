#pragma once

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

 private:
  friend class ParticleSystem;
  void Add(ParticleSystem& system);
  void Remove(ParticleSystem& system);

  std::vector<ParticleSystem*> systems_;  // non-owning; each removes itself before it dies
};

}  // namespace engine
