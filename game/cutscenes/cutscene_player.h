#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "game/cutscenes/cutscene_ids.h"

namespace engine {
class Button;
class Text;
class Toggle;
}  // namespace engine

namespace game {

class CutsceneManager;

/// A preview panel that steps through the manager's bound cutscenes and plays them, one or
/// all in a row.
class CutscenePlayer : public engine::Behaviour {
 public:
  static constexpr float kContinueSeconds = 0.5f;  // between cutscenes of a continuous run

  engine::Ref<CutsceneManager> cutsceneManager;
  CutsceneIDs StartingCutscene = CutsceneIDs::kDefault;
  engine::Ref<engine::Toggle> ContinuousPlayback;
  engine::Ref<engine::Button> PlayButton;
  engine::Ref<engine::Button> StopButton;
  engine::Ref<engine::Button> NextButton;
  engine::Ref<engine::Button> PrevButton;
  engine::Ref<engine::Text> CutsceneLabel;
  engine::Ref<engine::Text> CutsceneStatus;

  void Start() override;
  void Update() override { UpdateState(); }

  void Play();
  void Stop();
  void Next();
  void Prev();
  void UpdateLabel();
  void UpdateState();

  int currentCutsceneIndex() const { return currentCutsceneIndex_; }

 private:
  void OnEnded();
  int Count() const;

  int currentCutsceneIndex_ = 0;  // into the manager's bindings
  engine::Subscription endedSubscription_;
};

}  // namespace game
