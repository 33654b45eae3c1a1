#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"

namespace game {

/// Holds the scene's magic effects; each is hidden until a cast shows it.
class EffectsHandler : public engine::Behaviour {
 public:
  engine::Ref<engine::GameObject> thunderboltEffect;
  engine::Ref<engine::GameObject> heartEffect;
  engine::Ref<engine::GameObject> floorEffect;

  void ShowHeartEffect() { SetShown(heartEffect, true); }
  void HideHeartEffect() { SetShown(heartEffect, false); }
  void ShowFloorEffect() { SetShown(floorEffect, true); }
  void HideFloorEffect() { SetShown(floorEffect, false); }
  void HideThunderBoltEffect() { SetShown(thunderboltEffect, false); }

  void Start() override {
    HideThunderBoltEffect();
    HideHeartEffect();
    HideFloorEffect();
  }

 private:
  static void SetShown(const engine::Ref<engine::GameObject>& effect, bool shown) {
    if (auto* e = effect.Get()) e->SetActive(shown);
  }
};

}  // namespace game
