#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"

namespace engine {
class ParticleSystem;
}

namespace game {

class VelPlayer;

/// A puff of dust at the cat's feet when it comes down from a jump or a fall: when the cat
/// touches the ground after at least `minAirSeconds` off it, `count` particles are thrown out
/// in a ring from the emitter. Steps over bumps are too short to puff. Only the look changes.
class LandingDust : public engine::Behaviour {
 public:
  engine::Ref<engine::ParticleSystem> dust;
  /// The cat whose contact with the ground is watched; the one above this object when unset.
  engine::Ref<VelPlayer> cat;
  int count = 18;
  float lift = 12.f;           ///< degrees above level the dust is thrown
  float minAirSeconds = 0.3f;  ///< game seconds off the ground that make a landing

  /// Puffs seen so far.
  int puffCount() const { return puffCount_; }

  void Start() override;
  void Update() override;

 private:
  void Puff();

  float airborne_ = 0.f;  // game seconds off the ground so far
  int puffCount_ = 0;
};

}  // namespace game
