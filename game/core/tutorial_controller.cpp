/*
 * Turns requests for hints into panels over the canvas. A request waits in a routine, then its
 * text and its marker are looked up; a panel that opens is counted, marked as shown and given a
 * callback that takes its count back on closing. The pause is shared by count: the first pausing
 * panel stops the clock, and the last one to close may start it again.
 */
#include "game/core/tutorial_controller.h"

#include <algorithm>
#include <utility>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "game/core/game_controller.h"
#include "game/core/real_time_util.h"
#include "game/core/session_access.h"
#include "game/core/tutorial_view.h"
#include "game/core/vel_prefs.h"

namespace game {

void TutorialController::CheckForTutorial(std::string name, bool shouldPauseGame) {
  StartRoutine(CheckTutorial(std::move(name), shouldPauseGame));
}

bool TutorialController::IsTutorialShown(std::string_view name) const {
  // Any nonzero value counts as shown, not just kShownMarker.
  return VelPrefs::GetInt(name) != 0;
}

void TutorialController::MarkTutorialShown(std::string_view name) {
  VelPrefs::SetInt(name, kShownMarker);
}

std::string TutorialController::GetValueForKey(std::string_view key) const {
  for (const TutorialData& data : tutorialData) {
    if (data.key == key) return data.value;
  }
  return {};
}

std::vector<std::string> TutorialController::ShownHints() const {
  std::vector<std::string> shown;
  for (const TutorialData& data : tutorialData) {
    if (data.key.empty() || !IsTutorialShown(data.key)) continue;
    if (std::find(shown.begin(), shown.end(), data.key) == shown.end()) shown.push_back(data.key);
  }
  return shown;
}

engine::Routine TutorialController::CheckTutorial(std::string name, bool shouldPauseGame) {
  ++pendingChecks_;
  co_await RealTimeUtil::WaitForRealSeconds(kCheckDelay);
  // The wait's count ends right before ShowTutorial, which counts the panel in openPanels_, so
  // busy() covers both stages.
  --pendingChecks_;
  ShowTutorial(std::move(name), shouldPauseGame);
}

void TutorialController::ShowTutorial(std::string name, bool shouldPauseGame) {
  // An empty name would be the store's empty key: no object asks under it on purpose.
  if (name.empty()) return;
  const std::string message = GetValueForKey(name);
  // Tested after the delay: of two requests for one hint made close together, the first marks it
  // and the second stops here.
  if (message.empty() || IsTutorialShown(name)) return;

  engine::GameObject* panel = nullptr;
  if (engine::Transform* parent = mainCanvasTransform.Get()) {
    panel =
        engine::Instantiate(tutorialViewTemplate, parent->position(), parent->rotation(), parent);
  }
  TutorialView* view = panel ? panel->GetComponent<TutorialView>() : nullptr;
  if (!view) {
    // Nothing was shown, so the hint stays due.
    engine::Log::Error(
        "TutorialController",
        "no hint panel could be made (template or canvas missing); \"" + name + "\" is not shown");
    if (panel) engine::Destroy(*panel);
    return;
  }
  // Only once the view is known to exist, so a failed panel neither counts as open nor stops the
  // clock.
  const bool holdsPause = PanelOpened(shouldPauseGame);
  std::erase_if(views_, [](const engine::Ref<TutorialView>& v) { return !v; });
  views_.emplace_back(view);
  view->Init(message, kButtonCaption);
  MarkTutorialShown(name);
  engine::Ref<TutorialController> self = this;
  // Each panel keeps its own answer from PanelOpened, so closing one that did not pause leaves
  // pausingPanels_ alone.
  view->onButtonAction = [self, holdsPause] {
    if (auto* controller = self.Get()) controller->PanelClosed(holdsPause);
  };
}

void TutorialController::CloseAll() {
  // Moved out first, so the loop stays valid if a close callback leads to a change of views_.
  std::vector<engine::Ref<TutorialView>> open = std::move(views_);
  views_.clear();
  for (const engine::Ref<TutorialView>& view : open) {
    if (auto* v = view.Get()) v->Close();
  }
}

bool TutorialController::PanelOpened(bool shouldPauseGame) {
  ++openPanels_;
  // An online room runs on for everyone else: a hint never stops its clock.
  if (!shouldPauseGame || IsOnline()) return false;
  GameController* session = GameController::SharedController();
  if (!session) return false;
  if (pausingPanels_++ == 0) {
    // Read before pausing and for the first panel only; a second one would find the clock already
    // stopped by the first.
    resumeOnClose_ = session->CanInteract();
    session->PauseGame(true);
  }
  return true;
}

void TutorialController::PanelClosed(bool holdsPause) {
  if (openPanels_ > 0) --openPanels_;
  if (!holdsPause || pausingPanels_ == 0) return;
  if (--pausingPanels_ > 0 || !resumeOnClose_) return;
  if (GameController* session = GameController::SharedController()) session->PauseGame(false);
}

}  // namespace game
