#pragma once

#include <functional>

#include "engine/core/behaviour.h"

namespace game {

/// What the home screen asks of the game scene it loads.
enum class MenuRequest { kNone, kPlay, kUpgrades, kOnline, kEdit };

/// The home screen ("MenuScene"): Play, Online, Edit and Upgrades load the game scene and say
/// what it is to do first; the game scene's MenuRequestHandler carries that out.
class MenuScreen : public engine::Behaviour {
 public:
  /// Process-wide: set here, taken (and cleared) by the game scene.
  static MenuRequest TakeRequest();
  static MenuRequest PendingRequest();

  void PlayPressed() { Leave(MenuRequest::kPlay); }
  void OnlinePressed() { Leave(MenuRequest::kOnline); }
  void UpgradesPressed() { Leave(MenuRequest::kUpgrades); }
  void EditPressed() { Leave(MenuRequest::kEdit); }

  /// The scene may arrive from a paused game: the home screen always runs.
  void Start() override;

 private:
  void Leave(MenuRequest request);
};

/// Carries out the home screen's request once the game scene has started.
class MenuRequestHandler : public engine::Behaviour {
 public:
  std::function<void()> play;
  std::function<void()> upgrades;
  std::function<void()> online;
  std::function<void()> edit;

  void Start() override;
};

/// Turns its object slowly about the vertical, on real time (a model on a preview stand).
class PreviewStand : public engine::Behaviour {
 public:
  float degreesPerSecond = 20.f;

  void Update() override;
};

}  // namespace game
