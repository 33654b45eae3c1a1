#pragma once

#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"

namespace engine {
class GameObject;
class LocalRewardedVideo;
class Text;
}  // namespace engine

namespace game {

/// Mirrors the active rewarded-video service's sponsor card: the panel is up exactly while a
/// card is, and its label counts the card's real seconds down, so it keeps going while the
/// menu has the game clock stopped. Put it on an object that stays active; the panel is
/// switched on and off.
class SponsorCardView : public engine::Behaviour {
 public:
  engine::Ref<engine::GameObject> panel;
  engine::Ref<engine::Text> countdownText;

  void Start() override;
  // Late in the frame: the card may have been shown by a click or ended by its countdown
  // during this frame's UI and clock steps.
  void LateUpdate() override;

  /// Closes the card before its countdown ends; the show ends without a reward.
  void Dismiss();

  /// "Reward in N s", N the whole seconds still to wait (rounded up).
  static std::string CountdownLabel(float remainingSeconds);

 private:
  void Refresh();
  /// The active service when it can show sponsor cards.
  static engine::LocalRewardedVideo* LocalService();
};

}  // namespace game
