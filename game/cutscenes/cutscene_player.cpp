/*
 * Drives a preview panel from a single index into the manager's Cutscenes. Start picks the index
 * and wires the buttons; Next and Prev move it and rewrite the label. Play asks the manager for
 * the binding at the index and listens for the ended event, which in a continuous run queues the
 * next one. UpdateState reads the manager's current cutscene afresh on each update, so no playing
 * flag is kept here.
 */
#include "game/cutscenes/cutscene_player.h"

#include <cstdio>
#include <string>

#include "engine/core/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "game/cutscenes/cutscene_manager.h"

namespace game {

int CutscenePlayer::Count() const {
  const CutsceneManager* manager = cutsceneManager.Get();
  return manager ? static_cast<int>(manager->Cutscenes.size()) : 0;
}

void CutscenePlayer::Start() {
  // A starting id with no binding starts at the first one.
  currentCutsceneIndex_ = 0;
  if (const CutsceneManager* manager = cutsceneManager.Get()) {
    // The first match wins, so among bindings that share an id the earliest is chosen.
    for (int i = 0; i < Count(); ++i) {
      if (manager->Cutscenes[static_cast<size_t>(i)].Id == StartingCutscene) {
        currentCutsceneIndex_ = i;
        break;
      }
    }
  }
  UpdateLabel();
  if (auto* b = PlayButton.Get()) b->onClick.Add([this] { Play(); }, this);
  if (auto* b = StopButton.Get()) b->onClick.Add([this] { Stop(); }, this);
  if (auto* b = NextButton.Get()) b->onClick.Add([this] { Next(); }, this);
  if (auto* b = PrevButton.Get()) b->onClick.Add([this] { Prev(); }, this);
}

void CutscenePlayer::UpdateLabel() {
  engine::Text* label = CutsceneLabel.Get();
  const CutsceneManager* manager = cutsceneManager.Get();
  if (!label || !manager || Count() == 0) return;
  const CutsceneBinding& binding = manager->Cutscenes[static_cast<size_t>(currentCutsceneIndex_)];
  // The label counts from one: index 0 of 3 bindings starts with "1/3".
  label->text = std::to_string(currentCutsceneIndex_ + 1) + "/" + std::to_string(Count()) + " " +
                std::string(CutsceneIdName(binding.Id)) + " - " + binding.Cutscene.path;
}

void CutscenePlayer::UpdateState() {
  const CutsceneManager* manager = cutsceneManager.Get();
  const engine::Timeline* current = manager ? manager->CurrentCutscene() : nullptr;
  if (auto* status = CutsceneStatus.Get()) {
    char playing[64] = "Stopped";
    if (current) {
      std::snprintf(playing, sizeof playing, "Playing %.1fs of %.1fs",
                    static_cast<double>(current->RunningTime()),
                    static_cast<double>(current->duration));
    }
    status->text = playing;
  }
  // Stop is usable only while something plays and the other three only while nothing does, which
  // keeps their clicks from moving the index during a cutscene.
  if (auto* b = StopButton.Get()) b->interactable = current != nullptr;
  for (auto* button : {PlayButton.Get(), PrevButton.Get(), NextButton.Get()}) {
    if (button) button->interactable = current == nullptr;
  }
}

void CutscenePlayer::Play() {
  CutsceneManager* manager = cutsceneManager.Get();
  if (!manager || Count() == 0) return;
  // Drops the subscription of an earlier Play first; otherwise one ended event would call OnEnded
  // twice.
  manager->OnCutsceneEnded.Remove(endedSubscription_);
  endedSubscription_ = manager->OnCutsceneEnded.Add([this](engine::Timeline*) { OnEnded(); }, this);
  manager->PlayCutscene(manager->Cutscenes[static_cast<size_t>(currentCutsceneIndex_)].Id, nullptr,
                        nullptr, false);
}

void CutscenePlayer::OnEnded() {
  if (CutsceneManager* manager = cutsceneManager.Get()) {
    manager->OnCutsceneEnded.Remove(endedSubscription_);
  }
  const engine::Toggle* continuous = ContinuousPlayback.Get();
  if (!continuous || !continuous->isOn()) return;
  Invoke("PlayNext", kContinueSeconds, [this] {
    // With 3 bindings, a run begun at index 1 plays 1 and 2; then Next wraps to 0 and nothing more
    // is played.
    Next();
    if (currentCutsceneIndex_ != 0) Play();  // the run stops after the last binding
  });
}

void CutscenePlayer::Stop() {
  CutsceneManager* manager = cutsceneManager.Get();
  if (!manager) return;
  // Unsubscribes before the skip, so that the ended event it leads to does not queue the next
  // cutscene.
  manager->OnCutsceneEnded.Remove(endedSubscription_);
  manager->SkipCutscene();
}

void CutscenePlayer::Next() {
  const int count = Count();
  if (count == 0) return;
  currentCutsceneIndex_ = (currentCutsceneIndex_ + 1) % count;
  UpdateLabel();
}

void CutscenePlayer::Prev() {
  const int count = Count();
  if (count == 0) return;
  // Wraps at the front: from 0 with 3 bindings it goes to 2.
  currentCutsceneIndex_ = currentCutsceneIndex_ - 1 < 0 ? count - 1 : currentCutsceneIndex_ - 1;
  UpdateLabel();
}

}  // namespace game
