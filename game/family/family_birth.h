#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"

namespace engine {
class Animator;
class Rigidbody;
}  // namespace engine

namespace game {

/// The birth of a cub, added to the mate when the player brings it home: the mate lies down
/// tired for 6 s, the cub is born and everybody howls, the screen fades from 10 s and the scene
/// reloads with the cub in the family as member 4. Destroying it cancels what is still due.
class FamilyBirth : public engine::Behaviour {
 public:
  static constexpr float kTiredSeconds = 6.f;
  static constexpr float kHowlSeconds = 6.f;  // after the birth
  static constexpr float kFadeAfter = 4.f;    // seconds after the birth

  engine::Ref<engine::Animator> modelAnimator;  // the mate's

  /// Starts the birth: the mate's body freezes and it lies down.
  void Init(engine::Animator* animator, engine::Rigidbody* rigidbody);

  void GiveBirth();
  void StopHowling();
  void FadeIn();

 private:
  void Fire(const char* trigger);
  /// The birth is over: the cub joins for good and the session starts again.
  void Finish();

  bool finished_ = false;
};

}  // namespace game
