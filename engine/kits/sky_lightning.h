#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/event.h"

namespace engine {

/// Lightning across the sky: a strike lights the scene with a flash that fades in a moment.
class SkyLightning final : public Behaviour {
 public:
  static constexpr float kFlashSeconds = 0.3f;

  /// An intense strike flashes at full strength, a distant one at half.
  void Strike(bool intense);
  /// 0..1: how brightly the scene is lit by the last strike now.
  float flash() const { return flash_; }
  int strikes() const { return strikes_; }
  Event<bool> onStrike;

  void Update() override;

 private:
  float flash_ = 0.f;
  int strikes_ = 0;
};

}  // namespace engine
