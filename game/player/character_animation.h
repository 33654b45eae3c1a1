#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"

namespace engine {
class Animator;
class CharacterController;
struct ControllerColliderHit;
}  // namespace engine

namespace game {

/// Animates a character walked by a character controller (cutscene extras, the editor's
/// preview) and lets it shove loose props out of its way.
class CharacterAnimation : public engine::Behaviour {
 public:
  float maxMovementSpeed = 5.f;  // world units a second that read as a full "Speed" of 1
  float pushPower = 10.f;        // world units a second given to a pushed body
  engine::Ref<engine::Animator> animatorRef;              // found among the children when not set
  engine::Ref<engine::CharacterController> characterRef;  // found on the object when not set

  void Start() override;
  /// "Speed" = horizontal speed / maxMovementSpeed, clamped to 0..1; "Moving" = speed > 0.
  void Update() override;
  /// A bump of the controller: a loose (non-kinematic) body is pushed along the move's
  /// horizontal part, unless the move points steeply down; static colliders are left alone.
  void OnControllerColliderHit(const engine::ControllerColliderHit& hit);
};

}  // namespace game
