/*
 * Plays the cast whose storyNumber matches the current story step as a chain: Start initialises
 * the first character, and each completion report makes OnActionComplete hook up and initialise
 * the next. Lines and middle music run beside the chain in delayed routines. The last report
 * starts nothing; leaving for the game goes through FadeIn, ChangeScene or Skip, which share
 * handingOver_ and changed_ so that the game is loaded once.
 */
#include "game/cutscenes/cut_scene_controller.h"

#include <utility>

#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene_manager.h"
#include "engine/ui/text.h"
#include "game/core/controller.h"
#include "game/core/popup.h"
#include "game/core/splash.h"
#include "game/cutscenes/cut_scene_character.h"
#include "game/environment/fade_in_fade_out.h"

namespace game {
namespace {

constexpr const char* kClass = "CutSceneController";

}  // namespace

std::string CutSceneController::WithName(std::string text) {
  std::string name = Controller::GetUserName();
  if (name.empty()) name = kDefaultName;
  const std::string placeholder = kPlaceholder;
  for (size_t at = text.find(placeholder); at != std::string::npos;
       at = text.find(placeholder, at + name.size())) {
    text.replace(at, placeholder.size(), name);
  }
  return text;
}

void CutSceneController::PlayMusic(std::shared_ptr<const engine::AudioClip> clip) {
  engine::AudioSource* source = backgroundSource.Get();
  // Without a clip the music already playing carries on.
  if (!source || !clip) return;
  source->Stop();
  source->clip = std::move(clip);
  source->Play();
}

void CutSceneController::Start() {
  if (handingOver_) return;  // skipped before it began
  const CutSceneCharacterGroup* cast = nullptr;
  for (const CutSceneCharacterGroup& group : characterGroups) {
    if (group.storyNumber == Controller::cutSceneStoryNumber) {
      cast = &group;
      break;
    }
  }
  if (cast) {
    if (cast->soundClip) PlayMusic(cast->soundClip);
    // Only the first line is shown here; later ones come through onUpdateMessage, counted by
    // lastMsgIndex.
    if (!cast->messages.empty()) ShowMessage(cast->messages.front());
    if (cast->middleMessage.showDelay > 0.f) {
      ShowMiddleMessage(cast->middleMessage, cast->middleMessageClip);
    }
    characters.clear();
    for (const auto& character : cast->characters) {
      CutSceneCharacter* c = character.Get();
      if (!c) continue;  // a cast member gone from the scene is left out
      c->gameObject().SetActive(true);
      c->InitialSetup();
      // Absent members are skipped, so the index passed to Init is a place in this list, not in
      // the authored cast.
      characters.emplace_back(c);
    }
    messages = cast->messages;
  }
  // A story step with no cast, or none of it left, goes straight to the game instead of waiting
  // for reports that cannot come.
  if (!cast || characters.empty()) {
    ChangeScene();
    return;
  }
  maxCharacters = static_cast<int>(characters.size());
  CutSceneCharacter& first = *characters.front().Get();
  first.onActionComplete = [this](int index, CutSceneCharacter& c) { OnActionComplete(index, c); };
  first.Init(0);
}

void CutSceneController::OnActionComplete(int index, CutSceneCharacter& character) {
  character.onActionComplete = nullptr;
  // With three characters the first two reports start indices 1 and 2, and the third returns here.
  if (++completedCharacters >= maxCharacters) return;  // the scene's own events end it
  const size_t next = static_cast<size_t>(index) + 1;
  CutSceneCharacter* following = next < characters.size() ? characters[next].Get() : nullptr;
  if (!following) {
    engine::Log::Warning(kClass, "the next cast member is gone; the chain ends here");
    return;
  }
  following->onActionComplete = [this](int i, CutSceneCharacter& c) { OnActionComplete(i, c); };
  following->onStartInteraction = [this](CutSceneCharacter& c) { OnStartInteraction(c); };
  // These kinds of character may advance the story text: among them a jumper does so when its
  // shield breaks and a fairy when she gives her advice.
  const bool speaks =
      (following->sceneType == CutSceneType::kFinal &&
       (following->animType == AnimType::kJump || following->animType == AnimType::kIdle) &&
       following->walkTime > 0.f) ||
      (following->sceneType == CutSceneType::kTakeAway &&
       following->animType == AnimType::kFairyAdvice);
  if (speaks) {
    following->onUpdateMessage = [this](CutSceneCharacter&) {
      // Start has used message 0, so the first update shows message 1. With two messages a second
      // update raises the index to 2 and shows nothing.
      ++lastMsgIndex;
      if (lastMsgIndex < static_cast<int>(messages.size())) {
        ShowMessage(messages[static_cast<size_t>(lastMsgIndex)]);
      }
    };
  }
  following->Init(index + 1);
}

void CutSceneController::OnStartInteraction(CutSceneCharacter& character) {
  // Cleared before the loop because Interact can make a waiting member fight or jump, which raises
  // its own interaction event; clearing each one as it fires ends the recursion.
  character.onStartInteraction = nullptr;
  for (const auto& member : characters) {
    if (auto* c = member.Get()) c->Interact();
  }
}

void CutSceneController::ShowMessage(const CutSceneMessage& message) {
  // The values go in as parameters, not captures: a coroutine copies its parameters into its
  // frame, while captures would die with the temporary lambda during the wait.
  StartRoutine([](CutSceneController* self, CutSceneMessage line) -> engine::Routine {
    co_await engine::WaitSeconds(line.showDelay);
    if (auto* label = self->messageText.Get()) label->text = WithName(line.message);
  }(this, message));
}

void CutSceneController::ShowMiddleMessage(const CutSceneMessage& message,
                                           std::shared_ptr<const engine::AudioClip> clip) {
  StartRoutine([](CutSceneController* self, CutSceneMessage line,
                  std::shared_ptr<const engine::AudioClip> music) -> engine::Routine {
    co_await engine::WaitSeconds(line.showDelay);
    if (auto* label = self->messageMiddleText.Get()) label->text = WithName(line.message);
    // The music changes together with the middle line, after the same delay.
    self->PlayMusic(std::move(music));
  }(this, message, std::move(clip)));
}

void CutSceneController::ShowSharePopup() {
  Popup* box = popup.Get();
  if (!box) {
    FadeIn();
    return;
  }
  box->Init(
      kShareQuestion, [this] { FadeIn(); }, [this] { FadeIn(); });
}

void CutSceneController::FadeIn() {
  if (handingOver_) return;  // one fade; a second would restart it and put the game off
  handingOver_ = true;
  FadeInFadeOut* fader = fadeUI.Get();
  if (!fader) {
    ChangeScene();
    return;
  }
  // Hooked up before the fade starts, so the hand-over happens however soon the fade completes.
  fader->onFadeInComplete = [this] { ChangeScene(); };
  fader->FadeIn();
}

void CutSceneController::ChangeScene() {
  handingOver_ = true;
  // handingOver_ cannot serve as this guard: FadeIn has already set it by the time its completion
  // calls here.
  if (changed_) return;
  changed_ = true;
  Controller::cutSceneStoryNumber = 0;
  Splash::LoadGame();
}

void CutSceneController::Skip(bool atOnce) {
  if (handingOver_) return;
  if (atOnce) {
    ChangeScene();
  } else {
    FadeIn();
  }
}

// A scripted scene still inactive counts as not playing, which lets CutsceneManager tell one that
// is waiting for its turn from one that is running.
bool CutSceneController::Playing() const {
  return !handingOver_ && gameObject().activeInHierarchy();
}

}  // namespace game
