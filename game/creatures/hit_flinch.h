#pragma once

#include <cstdint>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/math/color.h"
#include "engine/math/vector3.h"

namespace game {

class Enemy;

/// How a creature shows a wound: whenever its health drops while it is in the world, its model
/// flashes red and flinches (a quick squash that springs back). Placement, which sets the
/// health of a creature taken from the pool, is not a wound. The health lost floats up from
/// the creature as a number when the scene has damage numbers. Only the model's look changes.
class HitFlinch : public engine::Behaviour {
 public:
  /// On this object when not wired.
  engine::Ref<Enemy> enemy;

  float seconds = 0.22f;                            // game seconds from the hit to rest
  engine::Color flashColor{1.f, 0.3f, 0.25f, 1.f};  // the tint at the hit
  float squash = 0.14f;                             // share of the model's height lost at the hit

  /// Wounds shown so far.
  int flinchCount() const { return flinchCount_; }
  /// Whether a flinch is running.
  bool isFlinching() const { return left_ > 0.f; }

  void Awake() override;
  void Update() override;

 private:
  void Begin(Enemy& e);
  void Step(Enemy& e, float dt);
  void ShowNumber(Enemy& e, int32_t amount);

  int32_t lastHealth_ = 0;
  bool wasPlaced_ = false;
  float left_ = 0.f;  // game seconds until rest
  int flinchCount_ = 0;
  engine::Color restColor_ = engine::Color::white;
  engine::Vector3 restScale_ = engine::Vector3::one;
};

}  // namespace game
