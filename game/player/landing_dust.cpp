#include "game/player/landing_dust.h"

#include "engine/render/particle_system.h"
#include "game/core/scene_contract.h"

namespace game {

void LandingDust::OnAnimationEvent(std::string_view name) {
  if (name != anim::events::kJumpComplete) return;
  engine::ParticleSystem* system = dust.Get();
  if (!system) return;
  ++puffCount_;
  system->Emit(count);
}

}  // namespace game
