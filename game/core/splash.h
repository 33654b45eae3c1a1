#pragma once

#include "engine/core/behaviour.h"

namespace game {

/// The first scene's start-up: imports the progress of an earlier version, then loads the story
/// scene when the program has one, else the game scene with the game clock stopped (the start
/// menu sets it running).
class Splash : public engine::Behaviour {
 public:
  void Start() override;

  /// Loads the story scene, or the game when none is registered; runs once the legacy progress
  /// has arrived.
  static void LoadFirstScene();
  /// Loads the game scene with the game clock stopped.
  static void LoadGame();
};

}  // namespace game
