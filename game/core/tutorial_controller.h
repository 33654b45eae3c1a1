#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/core/templates.h"
#include "engine/time/routine.h"

namespace engine {
class Transform;
}  // namespace engine

namespace game {

class TutorialView;

/// One first-time hint: the name of the object that asks for it and the text it shows.
struct TutorialData {
  std::string key;
  std::string value;
};

/// Shows each hint once per device. A hint is marked shown in the preference store under its
/// own name (1212) when its panel opens, so quitting with a panel open does not show it again.
class TutorialController : public engine::Behaviour {
 public:
  /// The marker stored under a hint's name once it has been shown.
  static constexpr int32_t kShownMarker = 1212;
  /// Real seconds between the request and the panel, so a screen can settle first.
  static constexpr float kCheckDelay = 0.25f;
  static constexpr std::string_view kButtonCaption = "Okay";

  std::vector<TutorialData> tutorialData;
  /// Builds the hint panel (a TutorialView at its root).
  engine::Template tutorialViewTemplate;
  /// The screen layer panels are put on.
  engine::Ref<engine::Transform> mainCanvasTransform;

  /// Shows the hint `name` after kCheckDelay real seconds, unless it was shown before or has no
  /// text. With `shouldPauseGame` the game clock stops while the panel is open.
  void CheckForTutorial(std::string name, bool shouldPauseGame);
  bool IsTutorialShown(std::string_view name) const;
  void MarkTutorialShown(std::string_view name);
  /// The text of the first hint whose key is exactly `key` (case-sensitive); "" when none.
  std::string GetValueForKey(std::string_view key) const;
  /// Keys of `tutorialData` already shown, in data order (one entry per key).
  std::vector<std::string> ShownHints() const;
  /// Closes every open panel, as its button would (the game over screen takes their place).
  void CloseAll();
  /// Panels open now that paused the game.
  int pausingPanels() const { return pausingPanels_; }
  /// A check is waiting or a panel is open: situations that come up meanwhile can wait their
  /// turn rather than stack a second panel over the first.
  bool busy() const { return pendingChecks_ > 0 || openPanels_ > 0; }

 private:
  engine::Routine CheckTutorial(std::string name, bool shouldPauseGame);
  void ShowTutorial(std::string name, bool shouldPauseGame);
  /// True when the panel holds the game paused until it closes.
  bool PanelOpened(bool shouldPauseGame);
  void PanelClosed(bool holdsPause);

  std::vector<engine::Ref<TutorialView>> views_;
  int pendingChecks_ = 0;
  int openPanels_ = 0;
  int pausingPanels_ = 0;
  // Whether the clock was running when the first pausing panel opened: closing the last one
  // must not start a game that a menu (or the player) had paused.
  bool resumeOnClose_ = false;
};

}  // namespace game
