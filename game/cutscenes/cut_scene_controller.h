#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"

namespace engine {
class AudioClip;
class AudioSource;
class Text;
}  // namespace engine

namespace game {

class CutSceneCharacter;
class FadeInFadeOut;
class Popup;

/// A story line and the seconds before it shows; "CharacterName" in it becomes the cat's name.
struct CutSceneMessage {
  std::string message;
  float showDelay = 0.f;
};

/// The cast of one story step, its lines and its music.
struct CutSceneCharacterGroup {
  int32_t storyNumber = 0;
  std::vector<CutSceneMessage> messages;  // shown one after another
  CutSceneMessage middleMessage;          // shown when its delay is above 0
  std::shared_ptr<const engine::AudioClip> middleMessageClip;
  std::vector<engine::Ref<CutSceneCharacter>> characters;  // in acting order
  std::shared_ptr<const engine::AudioClip> soundClip;      // optional music for the cast
};

/// Runs a scripted story scene: picks the cast of the story step, starts its characters one
/// after another (each completed action starts the next), shows the story lines, and at the
/// end fades out and hands over to the game scene.
class CutSceneController : public engine::Behaviour {
 public:
  static constexpr const char* kPlaceholder = "CharacterName";
  static constexpr const char* kShareQuestion =
      "Would you like to share your winning achievement with your friends?";
  static constexpr const char* kDefaultName = "Stripe";  // when the player has given none

  engine::Ref<FadeInFadeOut> fadeUI;
  engine::Ref<engine::Text> messageText;
  engine::Ref<engine::Text> messageMiddleText;
  engine::Ref<Popup> popup;
  std::vector<CutSceneCharacterGroup> characterGroups;
  engine::Ref<engine::AudioSource> backgroundSource;

  std::vector<engine::Ref<CutSceneCharacter>> characters;
  std::vector<CutSceneMessage> messages;
  int maxCharacters = 0;
  int completedCharacters = 0;
  int lastMsgIndex = 0;

  void Start() override;

  void OnActionComplete(int index, CutSceneCharacter& character);
  void OnStartInteraction(CutSceneCharacter& character);
  void ShowMessage(const CutSceneMessage& message);
  void ShowMiddleMessage(const CutSceneMessage& message,
                         std::shared_ptr<const engine::AudioClip> clip);

  /// The share offer; sharing is not available on this platform, so a yes fades out at once
  /// like a no.
  void ShowSharePopup();
  void FadeIn();
  /// Story step 0 from now on, and the game scene; once.
  void ChangeScene();
  /// Ends the scene early: fades out and hands over, or hands over at once. Nothing once the
  /// hand-over has begun.
  void Skip(bool atOnce);
  /// On the stage and not yet handing over.
  bool Playing() const;
  bool HandingOver() const { return handingOver_; }

  /// `text` with every placeholder replaced by the cat's name.
  static std::string WithName(std::string text);

 private:
  void PlayMusic(std::shared_ptr<const engine::AudioClip> clip);

  bool handingOver_ = false;  // FadeIn or ChangeScene has begun the hand-over
  bool changed_ = false;      // the game scene is on its way
};

}  // namespace game
