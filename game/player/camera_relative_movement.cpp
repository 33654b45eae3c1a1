/*
 * Computes a velocity from the stick and the camera's heading, and separately turns the object to
 * face where its body is going. OnEnable finds the body and, if none was set, the camera; Update
 * uses both. `movement` is only stored here, and the facing follows the body's real velocity, not
 * the stick.
 */
#include "game/player/camera_relative_movement.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/math/quaternion.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/time/time.h"

namespace game {
namespace {

constexpr float kMinFacingSpeed = 0.1f;  // slower bodies keep their facing

}  // namespace

void CameraRelativeMovement::OnEnable() {
  body_ = gameObject().GetComponent<engine::Rigidbody>();
  if (!body_) {
    engine::Log::Error("CameraRelativeMovement", "character needs a Rigidbody attached");
    SetEnabled(false);
    return;
  }
  if (!cameraTransform) {
    if (engine::Camera* main = engine::Camera::main()) cameraTransform = &main->transform();
  }
}

void CameraRelativeMovement::Update() {
  const VirtualInput& input = VirtualInput::Shared();
  movementAxis = input.UpdateAxis(horizontalAxis, verticalAxis);
  const float m = movementAxis.magnitude();
  // The angle goes straight into sin and cos, so it has to be in radians. A centred stick gives
  // angle 0 and the heading (0, 0, 1), never a zero vector; the factor `m` is what brings
  // `movement` to zero.
  const float angle = m > 0.f ? VirtualInput::GetRotation(movementAxis.x, movementAxis.y) : 0.f;
  normalizedMovement = {std::sin(angle), 0.f, std::cos(angle)};

  engine::Vector3 heading = normalizedMovement;
  if (const engine::Transform* cam = cameraTransform.Get()) {
    heading = cam->TransformDirection(normalizedMovement);
  }
  // A tilted camera gives the heading a vertical part. Dropping it shortens the vector, so it is
  // normalized again; otherwise looking down would slow the character. Half stick at speed 5 gives
  // 2.5 whatever the tilt.
  heading.y = 0.f;
  movement = heading.normalized() * (m * movementSpeed);

  engine::Rigidbody* body = body_.Get();
  if (!body) return;
  engine::Vector3 flat = body->velocity();
  flat.y = 0.f;
  if (flat.magnitude() <= kMinFacingSpeed) return;
  engine::Transform& self = transform();
  // Covers a fraction of the remaining turn each frame: 3 * 0.02 s is 6 percent, so the turn slows
  // as it nears the heading.
  self.SetRotation(engine::Quaternion::Slerp(self.rotation(),
                                             engine::Quaternion::LookRotation(flat),
                                             rotationSpeed * engine::Time::deltaTime()));
}

}  // namespace game
