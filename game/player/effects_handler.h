#pragma once

#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/core/templates.h"

namespace engine {
class SkyCycle;
class SkyLightning;
}  // namespace engine

namespace game {

class VelPlayer;

/// Holds the scene's magic effects, each hidden until a cast shows it, and runs the weather:
/// rain and snow start at set intervals and never overlap, with lightning during rain and the
/// music muted during snow.
class EffectsHandler : public engine::Behaviour {
 public:
  /// How long the heart and floor effects show.
  static constexpr float kEffectSeconds = 4.f;
  /// Seconds between lightning strikes while it rains; the first comes this long after the start.
  static constexpr float kLighteningSeconds = 5.f;

  /// Alternative rain and snow effects, hidden until one is chosen.
  std::vector<engine::Ref<engine::GameObject>> rainEffects;
  std::vector<engine::Ref<engine::GameObject>> snowEffects;
  // Minutes: the first weather after start, the interval between starts, and its length.
  float firstRainTime = 3.f;
  float otherRainTime = 12.f;
  float rainDurationInMinutes = 2.f;
  float firstSnowTime = 9.f;
  float otherSnowTime = 12.f;
  float snowDurationInMinutes = 2.f;
  /// Found in the scene at start; strikes during rain.
  engine::Ref<engine::SkyLightning> thunderAndLightening;
  /// Optional: told the weather, so the sky greys under it.
  engine::Ref<engine::SkyCycle> sky;
  int snowEffectIndex = -1;
  bool isRaining = false;
  bool isSnowing = false;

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

  /// Hides the effects, schedules the weather and has the effect sounds follow the effects
  /// volume from now on.
  void Start() override;
  /// Skipped while it snows.
  void AddRain();
  void RemoveRain();
  /// Skipped while it rains.
  void AddSnow();
  void RemoveSnow();
  void AddLightening();
  /// Sets every sound of the effects (the shown ones, the hidden ones, bolts in flight) to
  /// `volume` (0..1).
  void ApplyVolume(float volume);

 private:
  static void SetShown(const engine::Ref<engine::GameObject>& effect, bool shown) {
    if (auto* e = effect.Get()) e->SetActive(shown);
  }
  /// Shows `effect` afresh (hidden first when it is showing) and hides it kEffectSeconds later.
  void ShowForAWhile(const engine::Ref<engine::GameObject>& effect, const char* hideName);
  void SetSkyWeather() const;

  float volume_ = 1.f;                                  // the effects volume last applied
  std::vector<engine::Ref<engine::GameObject>> bolts_;  // bolts sent out, while they fly
};

}  // namespace game
