#include "engine/render/particle_simulation.h"

#include <algorithm>

#include "engine/render/particle_system.h"

namespace engine {

void ParticleSimulation::Add(ParticleSystem& system) {
  if (std::find(systems_.begin(), systems_.end(), &system) == systems_.end()) {
    systems_.push_back(&system);
  }
}

void ParticleSimulation::Remove(ParticleSystem& system) { std::erase(systems_, &system); }

void ParticleSimulation::FrameStep(float deltaTime) {
  // Stepping runs no game code, so the list cannot change underneath.
  for (ParticleSystem* system : systems_) system->Step(deltaTime);
}

}  // namespace engine
