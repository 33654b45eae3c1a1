#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

namespace game {

/// The modal popup of matchmaking: a status line, a countdown while players gather, a leave and a
/// close button. Shown means its object is active; the countdown runs while its label shows.
class MatchMakerPopup : public engine::Behaviour {
 public:
  static constexpr int kTimerMaxCount = 15;  // seconds

  engine::Ref<engine::Text> statusText;
  engine::Ref<engine::Text> timerText;
  engine::Ref<engine::GameObject> leaveButton;
  engine::Ref<engine::GameObject> closeButton;
  float time = 0.f;  // seconds left on the countdown
  std::function<void()> onTimerEnd;
  std::function<void()> onCloseButtonPressed;

  void Show(std::string_view message);
  void Hide();
  bool IsVisible() const;
  void ShowLeaveButton(bool show);
  void ShowCloseButton(bool show);
  void StartTimer();
  void StopTimer();
  bool IsTimerRunning() const;
  void OnLeavePressed();
  void OnClosePressed();
  /// "Starting Game in 0:14" for 14.6 seconds left.
  static std::string TimerLabel(float secondsLeft);

  void Update() override;
};

}  // namespace game
