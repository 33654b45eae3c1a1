/*
 * Registration hands the scene manager a builder under the splash scene's name, so no object is
 * made at that point. When the builder runs, it fills the scene it is given with a
 * black-background camera, the start-up component and two service objects.
 */
#include "world/scenes/splash_scene.h"

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "engine/render/camera.h"
#include "game/core/splash.h"
#include "game/services/analytics_tracker.h"
#include "game/services/share_bunch.h"
#include "world/scenes/scene_contract.h"
#include "world/ui/more_games_screen.h"

namespace world {
namespace {

void BuildSplashScene(engine::Scene& scene) {
  engine::GameObject& cameraObject = scene.CreateObject("Main Camera");
  cameraObject.tag = std::string(game::tags::kMainCamera);
  auto& camera = cameraObject.AddComponent<engine::Camera>();
  camera.backgroundColor = {0.f, 0.f, 0.f, 1.f};

  engine::GameObject& splash = scene.CreateObject("Splash");
  splash.AddComponent<game::Splash>();

  // Both stay for the whole run; a second visit to this scene makes copies that leave at once.
  scene.CreateObject("AnalyticsTracker").AddComponent<game::AnalyticsTracker>();
  scene.CreateObject("ShareBunch").AddComponent<game::ShareBunch>();
}

}  // namespace

void RegisterSplashScene(engine::SceneManager& scenes) {
  // Done here rather than in the builder, which runs again on a second visit: the bundled list is
  // set once per registration.
  game::MoreGamesDownloader::SetBundled(BundledMoreGames());
  scenes.Register(std::string(game::scenes::kSplashScene), BuildSplashScene);
}

}  // namespace world
