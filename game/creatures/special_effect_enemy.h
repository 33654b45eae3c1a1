#pragma once

#include <memory>

#include "engine/audio/audio_clip.h"
#include "engine/core/behaviour.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/core/templates.h"

namespace engine {
class AudioSource;
class Transform;
}  // namespace engine

namespace game {

class PlayerModel;

/// A ranged creature: while the player is inside its encounter volume it turns to face the
/// player and hurls an effect at it every few seconds. Provoking it stops the hurling.
class SpecialEffectEnemy : public engine::Behaviour {
 public:
  /// Where the effect leaves the creature; the creature's own position when unset.
  engine::Ref<engine::Transform> specialEffectOriginator;
  engine::Template specialEffect;
  float animDuration = 1.f;                 // seconds of the hurling animation
  float specialEffectRepeatInterval = 2.f;  // seconds between hurls
  float releaseEffectMultiplier = 0.5f;     // of animDuration, until the release
  float goToIdleMultiplier = 0.75f;         // of animDuration, until the idle pose
  std::shared_ptr<const engine::AudioClip> specialEffectClip;

  /// Starts hurling at `target` when the creature is idle; ignored while its object is inactive.
  void Init(engine::Transform& target);
  void Stop();
  /// The model's throw event: release now.
  void OnThrow();
  void PerformSpecialEffect();
  void ReleaseEffect();
  void GoToIdle();

  bool IsHurling() const { return static_cast<bool>(targetTransform_); }
  engine::Transform* target() const { return targetTransform_.Get(); }

  void Start() override;
  void Update() override;

  static constexpr float kTurnRate = 25.f;  // per second, toward the target

 private:
  engine::Ref<engine::Transform> targetTransform_;
  engine::Ref<engine::Transform> myTransform_;
  engine::Ref<engine::AudioSource> specialEffectSource_;
  engine::Ref<PlayerModel> playerModel_;
  engine::Subscription throwSubscription_;
};

}  // namespace game
