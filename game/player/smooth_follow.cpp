#include "game/player/smooth_follow.h"

#include "engine/math/mathf.h"
#include "engine/math/quaternion.h"
#include "engine/time/time.h"

namespace game {

void SmoothFollow::LateUpdate() {
  engine::Transform* followed = target.Get();
  if (!followed) return;
  engine::Transform& self = transform();
  const float dt = engine::Time::deltaTime();

  // The damping times dt is the share of the gap closed in this frame: at 3 per second and 0.02 s,
  // a yaw gap of 50 degrees shrinks by 3. LerpAngle goes the short way round, so 350 to 10 passes
  // through 0.
  const float angle = engine::Mathf::LerpAngle(self.eulerAngles().y, followed->eulerAngles().y,
                                               rotationDamping * dt);
  const float h =
      engine::Mathf::Lerp(self.position().y, followed->position().y + height, heightDamping * dt);

  engine::Vector3 placed = followed->position() - engine::Quaternion::Euler(0.f, angle, 0.f) *
                                                      engine::Vector3::forward * distance;
  // Replaces the height left by the offset, which is level and so only sets the distance behind.
  placed.y = fixYPos ? followed->position().y : h;
  self.SetPosition(placed);
  if (engine::Transform* lookAt = lookAtTransform.Get()) self.LookAt(*lookAt);
}

}  // namespace game
