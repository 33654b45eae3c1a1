#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"
#include "game/player/virtual_input.h"

namespace engine {
class Rigidbody;
class Transform;
}  // namespace engine

namespace game {

/// Reads a stick from `VirtualInput` and turns it into a heading relative to the camera: up on
/// the stick is away from the camera, whichever way the camera looks. The character turns to
/// face the way its body moves. It needs a rigid body on its object; without one it logs and
/// switches itself off.
class CameraRelativeMovement : public engine::Behaviour {
 public:
  /// The main camera when left unset.
  engine::Ref<engine::Transform> cameraTransform;
  float movementSpeed = 5.f;
  float rotationSpeed = 3.f;
  float inAirMultiplier = 0.25f;
  VirtualInput::Axis horizontalAxis = VirtualInput::kHorizontal;
  VirtualInput::Axis verticalAxis = VirtualInput::kVertical;

  /// This frame's stick values, the heading they give in the character's plane, and that
  /// heading in the camera's frame scaled to a speed (world units per second).
  engine::Vector2 movementAxis;
  engine::Vector3 normalizedMovement;
  engine::Vector3 movement;

  void OnEnable() override;
  void Update() override;

 private:
  engine::Ref<engine::Rigidbody> body_;
};

}  // namespace game
