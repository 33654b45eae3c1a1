/*
 * Keeps the camera at a fixed offset from its target and turns it by the direction of the movement
 * axes. OnEnable finds the tagged player if no target is set, Start may measure the offset from
 * the placed scene, and LateUpdate applies both.
 */
#include "game/player/camera_follow.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/math/mathf.h"
#include "engine/time/time.h"
#include "game/core/scene_contract.h"
#include "game/player/virtual_input.h"

namespace game {
namespace {

constexpr float kTiltPerTurn = -5.f;

}  // namespace

void CameraFollow::OnEnable() {
  if (target) return;
  if (engine::GameObject* player = engine::GameObject::FindWithTag(tags::kPlayer)) {
    target = &player->transform();
    return;
  }
  engine::Log::Error("CameraFollow", "please assign target for the camera follow");
  // Without a target there is nothing to follow, so the component switches itself off.
  SetEnabled(false);
}

void CameraFollow::Start() {
  engine::Transform* followed = target.Get();
  if (useEditorOffset && followed) cameraOffset = transform().position() - followed->position();
}

void CameraFollow::LateUpdate() {
  engine::Transform* followed = target.Get();
  if (!followed) return;
  engine::Transform& self = transform();
  self.SetPosition(followed->position() + cameraOffset);
  const float angle = VirtualInput::GetRotation(ReadAxis(horizontalAxis), ReadAxis(verticalAxis));
  const float dt = engine::Time::deltaTime();
  // Sine and cosine stay within -1..1, so at speed 50 and a 0.02 s frame the turn is at most 1
  // degree. The default y speed of 0 gives no tilt.
  camRotation = {engine::Mathf::Sin(angle) * rotationSpeed.x * dt,
                 engine::Mathf::Cos(angle) * rotationSpeed.y * dt};
  self.Rotate(engine::Vector3::up, camRotation.x, engine::Space::kWorld);
  self.Rotate(engine::Vector3::right, kTiltPerTurn * camRotation.y, engine::Space::kSelf);
}

}  // namespace game
