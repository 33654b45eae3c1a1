#pragma once

#include "engine/core/behaviour.h"

namespace game {

/// The first scene's start-up: imports the progress of an earlier version, then loads the game
/// scene with the game clock stopped (the start menu sets it running).
class Splash : public engine::Behaviour {
 public:
  void Start() override;

  /// Loads the game scene; runs once the legacy progress has arrived.
  static void LoadGame();
};

}  // namespace game
