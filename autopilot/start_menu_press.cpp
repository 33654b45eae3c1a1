#include "autopilot/start_menu_press.h"

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/ui/button.h"
#include "game/core/game_controller.h"
#include "game/cutscenes/cutscene_manager.h"

namespace autopilot {

bool StartMenuPress::SkipStory() {
  // The story plays before the game scene: once a session stands there is nothing to skip, and
  // the scene, full of creatures by then, is not searched every frame.
  if (game::GameController::SharedController()) return false;
  auto* story = engine::Runtime::Get().scene().FindObjectOfType<game::CutsceneManager>();
  if (!story || !story->StoryPlaying()) return false;
  story->SkipAny(/*handOverAtOnce=*/true);
  return true;
}

bool StartMenuPress::AfterFrame() {
  game::GameController* session = game::GameController::SharedController();
  if (!session) {
    SkipStory();
    return false;
  }
  if (!(session_ == session)) {
    session_ = session;
    done_ = false;
  }
  if (done_) return false;
  engine::GameObject* play = engine::GameObject::Find("offlineGameButton");
  auto* button = play ? play->GetComponent<engine::Button>() : nullptr;
  if (!button || !play->activeInHierarchy() || !button->interactable) return false;
  done_ = true;
  button->onClick.Invoke();
  return true;
}

}  // namespace autopilot
