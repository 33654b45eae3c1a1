#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/math/vector3.h"

namespace engine {
class Image;
class Transform;
}  // namespace engine

namespace game {

class VelSlider;

/// What the player sees when the cat is hurt: whenever the health meter drops, the screen's
/// edges flash red, the health bar gives a short pulse and the view shakes (when the scene has
/// a camera shake). It only watches the meter, so every
/// wound shows, whoever dealt it, and nothing of the game changes. The flash runs on real time,
/// so it also fades while the game is paused.
class HurtFeedback : public engine::Behaviour {
 public:
  engine::Ref<VelSlider> healthMeter;
  /// A full-screen image, invisible between flashes.
  engine::Ref<engine::Image> flash;
  /// Swells and settles with each wound; optional.
  engine::Ref<engine::Transform> pulse;

  float flashAlpha = 0.6f;     // at the flash's peak
  float flashSeconds = 0.45f;  // real seconds from the peak to gone
  float pulseScale = 1.12f;    // of the pulsing object's own scale, at the swell
  float pulseSeconds = 0.09f;  // real seconds to swell, and again to settle

  /// Wounds seen so far (drops of the meter).
  int hurtCount() const { return hurtCount_; }

  void Start() override;
  void Update() override;

 private:
  void Show();

  float lastHealth_ = 0.f;
  engine::Vector3 restScale_ = engine::Vector3::one;  // the pulsing object's scale between pulses
  int hurtCount_ = 0;
};

}  // namespace game
