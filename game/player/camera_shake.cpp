#include "game/player/camera_shake.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"

namespace game {

// Listed in the scene, so whatever sees the cat hurt finds the shake without a search.
void CameraShake::Awake() { gameObject().scene().Enlist(*this); }

void CameraShake::OnDestroy() { gameObject().scene().Delist(*this); }

engine::Vector3 CameraShake::Step(float dt) {
  if (left_ <= 0.f || seconds <= 0.f) {
    left_ = 0.f;
    return engine::Vector3::zero;
  }
  left_ = std::max(0.f, left_ - std::max(dt, 0.f));
  const float k = left_ / seconds;  // 1 at the hit, 0 when still
  const float age = seconds - left_;
  const float w = 2.f * std::numbers::pi_v<float> * frequency * age;
  // Across and up at different rates, so the wobble is not a line.
  const float across = std::sin(w) * amplitude * k * k;
  const float up = std::sin(w * 1.37f + 1.f) * amplitude * 0.7f * k * k;
  const engine::Transform& t = transform();
  return t.right() * across + t.up() * up;
}

}  // namespace game
