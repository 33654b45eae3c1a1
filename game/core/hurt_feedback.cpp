/*
 * Polls the health meter on every update and plays the hurt effects when its value is lower than
 * at the last one. Start takes the baselines, the first meter value and the pulsing object's
 * resting scale, which Update and Show then rely on.
 */
#include "game/core/hurt_feedback.h"

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/ui/image.h"
#include "engine/ui/tween.h"
#include "game/core/vel_slider.h"
#include "game/player/camera_shake.h"

namespace game {

void HurtFeedback::Start() {
  if (auto* meter = healthMeter.Get()) lastHealth_ = meter->CurrentValue();
  if (auto* t = pulse.Get()) restScale_ = t->localScale();
  if (auto* image = flash.Get()) {
    image->raycastTarget = false;
    image->color.a = 0.f;
  }
}

void HurtFeedback::Update() {
  VelSlider* meter = healthMeter.Get();
  if (!meter) return;
  const float health = meter->CurrentValue();
  // Only a drop counts: 80 to 65 shows once, while healing just moves the baseline up. Two wounds
  // between two updates show as one.
  if (health < lastHealth_) Show();
  lastHealth_ = health;
}

void HurtFeedback::Show() {
  ++hurtCount_;
  if (auto* shake = gameObject().scene().FirstListed<CameraShake>()) shake->Begin();
  if (auto* image = flash.Get()) {
    engine::Tween::Kill(*image);
    image->color.a = flashAlpha;
    engine::Tween::Fade(*image, 0.f, flashSeconds).SetEase(engine::Ease::kOutQuad).SetUpdate(true);
  }
  if (auto* t = pulse.Get()) {
    // A pulse still running starts again from rest, so pulses never stack into a lasting swell.
    engine::Tween::Kill(*t);
    t->SetLocalScale(restScale_);
    // Two yoyo loops go out and back: with the defaults, a scale of 1 grows to 1.12 in 0.09 s and
    // returns to 1 in another 0.09 s.
    engine::Tween::Scale(*t, restScale_ * pulseScale, pulseSeconds)
        .SetLoops(2, engine::LoopType::kYoyo)
        .SetEase(engine::Ease::kOutQuad)
        .SetUpdate(true);
  }
}

}  // namespace game
