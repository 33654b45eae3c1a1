#pragma once

#include <functional>
#include <string_view>

#include "engine/core/behaviour.h"

namespace engine {
class GameObject;
}

namespace game {

/// Every button of the menus and the HUD lands here and is passed on to the session controller
/// or the UIController. "Click" is the button sound, played only while a session controller
/// exists; handlers marked "while running" do nothing unless the session has started and is not
/// paused.
class GameplayClickHandler : public engine::Behaviour {
 public:
  /// Outside addresses opened by the rate, like and share buttons.
  static constexpr std::string_view kStorePageUrl =
      "https://play.google.com/store/apps/details?id=com.stripeveld.game";
  static constexpr std::string_view kSocialPageUrl = "https://www.facebook.com/stripeveld";
  static constexpr std::string_view kShareText =
      "Come check out Stripeveld. Complete the quests, Defeat Bosses and Super Bosses. Bears, "
      "Stags, Cougars. Huge Open World. Free Free Free!! ";

  /// Said when Online is pressed and no matchmaker is there to join a room.
  static constexpr std::string_view kOnlineUnavailable =
      "Online rooms are not open in this version yet. Press Play for the single-player world.";
  /// Joins the online lobby (set by the matchmaker); unset, Online says so and changes nothing.
  std::function<void()> joinLobby;
  /// Hands a text to the platform's share sheet (set by the sharing service).
  std::function<void(std::string_view text)> shareText;

  // Game modes.
  void OnOfflineGamePressed();
  void OnOnlineGamePressed();

  // Session.
  void ResumeClicked();
  void PauseClicked();
  void MenuPressed();
  void MenuClosePressed();
  void OnMapPressed();
  void HomeClicked();
  void UpgradesClicked();
  void RestartClicked(std::string_view eventName);
  void AdventuresPlayClicked();

  // Player actions; attack, jump, magic, and the start of a sprint, a flight or a group attack
  // only while running.
  void AttackClicked();
  void JumpPressed();
  void InvincibilityPressed();
  void IceBallPressed();
  void FireballPressed();
  void LighteningPressed();
  void DoubleRunPressed();
  void DoubleRunReleased();
  void FlyPressed();
  void FlyReleased();
  void CallClicked();
  void GroupAttackPressed();
  void DrinkButtonPressed();
  void DrinkButtonReleased();
  void EatPressed();
  void EnemyEatPressed();
  void EnemyEatReleased();
  void PickUpPressed();
  void DropDownPressed();
  void OnChatPressed();

  // Shop.
  void UpgradeStrength();
  void UpgradeAttack();
  void UpgradeStamina();
  void InvincibilityMenuPressed();
  void IceBallMenuPressed();
  void FireballMenuPressed();
  void LighteningMenuPressed();
  void ShowRewardedVideo();

  // Settings and the rest.
  void MusicValueChanged();
  void SFXValueChanged();
  void PersistSoundValues();
  void EditPressed();
  void EditBackPressed();
  void ResetBosses(engine::GameObject& button);
  void GoToRate();
  void OnPrivacyPolicyPressed();
  void SharePressed();
  void LikeUsPressed();
};

}  // namespace game
