#include "game/player/landing_dust.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/math/quaternion.h"
#include "engine/render/particle_system.h"
#include "engine/time/time.h"
#include "game/player/vel_player.h"

namespace game {

void LandingDust::Start() {
  if (!cat) cat = gameObject().GetComponentInParent<VelPlayer>();
}

void LandingDust::Update() {
  const VelPlayer* player = cat.Get();
  if (!player) return;
  if (!player->isGrounded) {
    airborne_ += engine::Time::deltaTime();
    return;
  }
  if (airborne_ >= minAirSeconds) Puff();
  airborne_ = 0.f;
}

void LandingDust::Puff() {
  engine::ParticleSystem* system = dust.Get();
  if (!system) return;
  ++puffCount_;
  // A ring thrown out flat round the paws: the emitter turns a step round the vertical before
  // each particle, its forward a little above level, and is put back after.
  engine::Transform& emitter = system->transform();
  const engine::Quaternion rest = emitter.localRotation();
  for (int i = 0; i < count; ++i) {
    const float heading = 360.f * static_cast<float>(i) / static_cast<float>(std::max(count, 1));
    emitter.SetRotation(engine::Quaternion::Euler(-lift, heading, 0.f));
    system->Emit(1);
  }
  emitter.SetLocalRotation(rest);
}

}  // namespace game
