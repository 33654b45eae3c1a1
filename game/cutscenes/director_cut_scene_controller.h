#pragma once

#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/kits/timeline.h"

namespace game {

/// A timeline cutscene in the scene and the story step it belongs to.
struct CutSceneGroup {
  int32_t storyNumber = 0;
  engine::Ref<engine::Timeline> cutScene;
};

/// Plays the scene's timeline cutscene of the current story step; its end is the cutscene's
/// own business (a signal that hands over to the game, for instance).
class DirectorCutSceneController : public engine::Behaviour {
 public:
  std::vector<CutSceneGroup> cutScenes;

  void Start() override { PlayCutScene(); }
  /// Plays the first group's cutscene for the story step; with none, loads the game scene.
  void PlayCutScene();
};

}  // namespace game
