#pragma once

#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/core/templates.h"

namespace game {

class VelPlayer;

/// Holds the scene's magic effects; each is hidden until a cast shows it.
class EffectsHandler : public engine::Behaviour {
 public:
  /// How long the heart and floor effects show.
  static constexpr float kEffectSeconds = 4.f;

  engine::Ref<engine::GameObject> thunderboltEffect;
  engine::Ref<engine::GameObject> heartEffect;
  engine::Ref<engine::GameObject> floorEffect;
  /// A Propeller template: the bolt a lightning cast sends out.
  engine::Template electricityPropellerTemplate;

  /// Sends a bolt out from the player's face the way the player faces.
  void ShowThunderEffect(VelPlayer& player);
  void ShowHeartEffect();
  void ShowFloorEffect();
  void HideHeartEffect() { SetShown(heartEffect, false); }
  void HideFloorEffect() { SetShown(floorEffect, false); }
  void HideThunderBoltEffect() { SetShown(thunderboltEffect, false); }

  /// Hides the effects and has their sounds follow the effects volume from now on.
  void Start() override;
  /// Sets every sound of the effects (the shown ones, the hidden ones, bolts in flight) to
  /// `volume` (0..1).
  void ApplyVolume(float volume);

 private:
  static void SetShown(const engine::Ref<engine::GameObject>& effect, bool shown) {
    if (auto* e = effect.Get()) e->SetActive(shown);
  }
  /// Shows `effect` afresh (hidden first when it is showing) and hides it kEffectSeconds later.
  void ShowForAWhile(const engine::Ref<engine::GameObject>& effect, const char* hideName);

  float volume_ = 1.f;                                  // the effects volume last applied
  std::vector<engine::Ref<engine::GameObject>> bolts_;  // bolts sent out, while they fly
};

}  // namespace game
