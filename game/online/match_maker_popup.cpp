/*
 * Drives a modal status window with a countdown. The timer label's active flag doubles as the
 * running flag: StartTimer turns it on, Update counts down only while it is on, and Show or
 * StopTimer turns it off. References that are not set are skipped.
 */
#include "game/online/match_maker_popup.h"

#include <cstdio>

#include "engine/core/game_object.h"
#include "engine/time/time.h"
#include "engine/ui/text.h"
#include "game/online/online_match_maker.h"

namespace game {

void MatchMakerPopup::Show(std::string_view message) {
  if (auto* label = statusText.Get()) label->text = std::string(message);
  gameObject().SetActive(true);
  // Each message starts without the leave button and the countdown, so a caller who wants them
  // turns them on after Show.
  ShowLeaveButton(false);
  if (auto* label = timerText.Get()) label->gameObject().SetActive(false);
}

void MatchMakerPopup::Hide() { gameObject().SetActive(false); }

bool MatchMakerPopup::IsVisible() const { return gameObject().activeSelf(); }

void MatchMakerPopup::ShowLeaveButton(bool show) {
  if (auto* button = leaveButton.Get()) button->SetActive(show);
}

void MatchMakerPopup::ShowCloseButton(bool show) {
  if (auto* button = closeButton.Get()) button->SetActive(show);
}

bool MatchMakerPopup::IsTimerRunning() const {
  const engine::Text* label = timerText.Get();
  return label && label->gameObject().activeSelf();
}

void MatchMakerPopup::StartTimer() {
  engine::Text* label = timerText.Get();
  // A running countdown is left alone, so repeated calls do not put it back to 15 seconds.
  if (!label || label->gameObject().activeSelf()) return;
  time = static_cast<float>(kTimerMaxCount);
  label->text = TimerLabel(time);
  label->gameObject().SetActive(true);
}

void MatchMakerPopup::StopTimer() {
  if (auto* label = timerText.Get()) label->gameObject().SetActive(false);
  time = 0.f;
}

void MatchMakerPopup::OnLeavePressed() {
  if (auto* matchMaker = OnlineMatchMaker::SharedInstance()) matchMaker->LeaveRoom();
  Hide();
}

void MatchMakerPopup::OnClosePressed() {
  if (onCloseButtonPressed) onCloseButtonPressed();
  Hide();
}

std::string MatchMakerPopup::TimerLabel(float secondsLeft) {
  // Fractions are cut: 0.9 seconds left reads 0:00.
  const int s = secondsLeft > 0.f ? static_cast<int>(secondsLeft) : 0;
  char buf[48];
  std::snprintf(buf, sizeof(buf), "Starting Game in %d:%02d", s / 60, s % 60);
  return buf;
}

void MatchMakerPopup::Update() {
  // The countdown is real time: a paused game clock does not hold the room.
  if (!IsTimerRunning()) return;
  time -= engine::Time::unscaledDeltaTime();
  if (auto* label = timerText.Get()) label->text = TimerLabel(time);
  if (time <= 0.f) {
    // Stopping before the callback lets the callback start a new countdown that is not stopped
    // again here.
    StopTimer();
    if (onTimerEnd) onTimerEnd();
  }
}

}  // namespace game
