#pragma once

#include <memory>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/behaviour.h"
#include "engine/core/ref.h"

namespace engine {
class AudioSource;
}

namespace game {

class SpecialEffectEnemy;

/// The encounter volume of one or more ranged creatures: the player walking in sets them
/// hurling (and starts the encounter's music), walking out stops them.
class SpecialEffectTrigger : public engine::Behaviour {
 public:
  engine::Ref<SpecialEffectEnemy> specialEnemy;
  std::vector<engine::Ref<SpecialEffectEnemy>> moreSpecialEnemies;
  /// Optional music while the player is inside.
  std::shared_ptr<const engine::AudioClip> clipToPlay;

  engine::AudioSource* musicSource() const { return musicSource_.Get(); }

  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;

 private:
  engine::Ref<engine::AudioSource> musicSource_;
};

}  // namespace game
