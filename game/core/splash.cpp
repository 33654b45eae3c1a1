#include "game/core/splash.h"

#include "engine/core/runtime.h"
#include "engine/core/scene_manager.h"
#include "engine/time/time.h"
#include "game/core/scene_contract.h"
#include "game/core/vel_prefs.h"
#include "game/services/more_games_downloader.h"

namespace game {

void Splash::Start() {
  engine::Time::SetTimeScale(1.f);
  // A phone's legacy store may answer after this scene is gone, so the answer uses nothing of
  // this component.
  VelPrefs::UpgradePrefs([] {
    MoreGamesDownloader::Init();
    LoadFirstScene();
  });
}

void Splash::LoadFirstScene() {
  if (!engine::Runtime::Get().scenes().Has(scenes::kCutsceneScene)) {
    LoadGame();
    return;
  }
  engine::Time::SetTimeScale(1.f);  // the story plays on the game clock
  engine::SceneManager::Load(scenes::kCutsceneScene);
}

void Splash::LoadGame() {
  engine::Time::SetTimeScale(0.f);
  engine::SceneManager::Load(scenes::kGamePlayScene);
}

}  // namespace game
