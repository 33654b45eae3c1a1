#include "game/cutscenes/director_cut_scene_controller.h"

#include "engine/core/scene_manager.h"
#include "game/core/controller.h"
#include "game/core/splash.h"

namespace game {

void DirectorCutSceneController::PlayCutScene() {
  for (const CutSceneGroup& group : cutScenes) {
    if (group.storyNumber != Controller::cutSceneStoryNumber) continue;
    if (engine::Timeline* cutscene = group.cutScene.Get()) {
      cutscene->Play();
      return;
    }
    break;  // the first match counts, even when its cutscene has gone
  }
  Splash::LoadGame();
}

}  // namespace game
