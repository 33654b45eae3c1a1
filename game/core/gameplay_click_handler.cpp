/*
 * Turns button presses into calls on the session controller, the HUD or the player. The targets
 * are looked up anew at each press and a missing one drops the call, so a button may be pressed
 * before the session or the player exists. Handlers differ in two ways: whether they require a
 * running session, tested by Running() at the moment of the press, and whether they end with the
 * button sound. Starting a game also writes the shared game mode, which has to happen before the
 * session or the lobby is started.
 */
#include "game/core/gameplay_click_handler.h"

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/platform/application.h"
#include "engine/platform/remote_settings.h"
#include "game/core/controller.h"
#include "game/core/game_controller.h"
#include "game/core/game_mode_type.h"
#include "game/core/session_access.h"
#include "game/core/sound_manager.h"
#include "game/core/ui_controller.h"
#include "game/creatures/ambush_controller.h"
#include "game/creatures/enemy_generator.h"
#include "game/player/vel_player.h"

namespace game {
namespace {

// False both without a session and in every state other than started, so a handler that passes
// this test was called while a session controller existed.
bool Running() {
  GameController* gc = Session();
  return gc && gc->GameState() == Constants::kGameStateStarted;
}

void Click() {
  if (SoundManager* sounds = Sounds()) sounds->PlayButtonClickSound();
}

// Takes a pointer to a method without parameters: OnSession(&GameController::MenuPressed) ends up
// as gc->MenuPressed(). Calls that need an argument, such as PauseGame(true), do not fit this type
// and look up the session themselves.
void OnSession(void (GameController::*op)()) {
  if (GameController* gc = Session()) (gc->*op)();
}

void OnUi(void (UIController::*op)()) {
  if (UIController* ui = Hud()) (ui->*op)();
}

void OnPlayer(void (VelPlayer::*op)()) {
  if (VelPlayer* p = SessionPlayer()) (p->*op)();
}

}  // namespace

void GameplayClickHandler::OnOfflineGamePressed() {
  // Set first, so that whatever InitializePlayer, Init and ScheduleAmbush run already sees the
  // offline mode.
  Controller::gameModeType = GameModeType::kOffline;
  OnSession(&GameController::InitializePlayer);
  if (GameController* gc = Session()) {
    if (auto* generator = gc->enemyGenerator.Get()) generator->Init();
    if (auto* ambushes = gc->amubshController.Get()) ambushes->ScheduleAmbush();
  }
}

void GameplayClickHandler::OnOnlineGamePressed() {
  // Calling an empty std::function throws, so this test must stay ahead of the call. Returning
  // here also leaves the game mode as it was.
  if (!joinLobby) {
    // Nothing to join: say so where the player looks, and stay a single-player game.
    engine::Log::Warning("GameplayClickHandler", "no matchmaker to join the online lobby");
    if (UIController* ui = Hud()) {
      // The popup's callback may run after this method has returned. It therefore holds a Ref and
      // resolves it again on the press, instead of keeping a raw pointer that would dangle once
      // the HUD is destroyed.
      engine::Ref<UIController> self = ui;
      ui->ShowPopup(kOnlineUnavailable, [self] {
        if (UIController* u = self.Get()) u->HidePopup();
      });
    }
    return;
  }
  Controller::gameModeType = GameModeType::kOnline;
  joinLobby();
}

void GameplayClickHandler::ResumeClicked() {
  // Also passes when there is no session, since Running() is false then; hence the null check on
  // the next line.
  if (Running()) return;
  if (GameController* gc = Session()) gc->PauseGame(false);
  Click();
}

void GameplayClickHandler::PauseClicked() {
  // A second press while already paused ends here, with neither another pause nor a sound.
  if (!Running()) return;
  if (GameController* gc = Session()) gc->PauseGame(true);
  Click();
}

void GameplayClickHandler::MenuPressed() {
  OnSession(&GameController::MenuPressed);
  Click();
}

void GameplayClickHandler::MenuClosePressed() {
  OnUi(&UIController::UpdateGameUI);
  Click();
}

void GameplayClickHandler::OnMapPressed() {
  OnSession(&GameController::MapPressed);
  Click();
}

void GameplayClickHandler::HomeClicked() {
  OnSession(&GameController::HomePressed);
  Click();
}

void GameplayClickHandler::UpgradesClicked() {
  OnSession(&GameController::UpgradesPressed);
  Click();
}

// The event name has no effect: any value leads to the same restart.
void GameplayClickHandler::RestartClicked(std::string_view /*eventName*/) {
  OnSession(&GameController::RestartPressed);
  Click();
}

void GameplayClickHandler::AdventuresPlayClicked() {
  OnSession(&GameController::AdventuresPlayClicked);
  Click();
}

void GameplayClickHandler::AttackClicked() {
  if (Running()) OnPlayer(&VelPlayer::Attack);
}

void GameplayClickHandler::JumpPressed() {
  if (Running()) OnPlayer(&VelPlayer::Jump);
}

void GameplayClickHandler::InvincibilityPressed() {
  // Leaves before the sound as well, so a magic button pressed during a pause stays silent. The
  // other three magic handlers keep the same order.
  if (!Running()) return;
  OnUi(&UIController::InvincibilityPressed);
  Click();
}

void GameplayClickHandler::IceBallPressed() {
  if (!Running()) return;
  OnUi(&UIController::IceBallPressed);
  Click();
}

void GameplayClickHandler::FireballPressed() {
  if (!Running()) return;
  OnUi(&UIController::FireballPressed);
  Click();
}

void GameplayClickHandler::LighteningPressed() {
  if (!Running()) return;
  OnUi(&UIController::LighteningPressed);
  Click();
}

// A sprint, a flight or a call for help starts only while the session runs; the ends of a held
// sprint or flight always go through, so pausing mid-sprint or mid-flight never leaves the cat
// stuck in it.
void GameplayClickHandler::DoubleRunPressed() {
  if (Running()) OnPlayer(&VelPlayer::StartDoubleRun);
}
void GameplayClickHandler::DoubleRunReleased() { OnPlayer(&VelPlayer::EndDoubleRun); }
void GameplayClickHandler::FlyPressed() {
  if (Running()) OnSession(&GameController::StartFly);
}
void GameplayClickHandler::FlyReleased() { OnSession(&GameController::EndFly); }
void GameplayClickHandler::CallClicked() { OnSession(&GameController::AskForHelp); }
void GameplayClickHandler::GroupAttackPressed() {
  if (Running()) OnSession(&GameController::AskForHelp);
}
// From here to OnChatPressed the press goes to the HUD in any session state, so letting go of a
// held drink or eat button after a pause still arrives.
void GameplayClickHandler::DrinkButtonPressed() { OnUi(&UIController::DrinkButtonPressed); }
void GameplayClickHandler::DrinkButtonReleased() { OnUi(&UIController::DrinkButtonReleased); }
void GameplayClickHandler::EatPressed() { OnUi(&UIController::EatButtonPressed); }
void GameplayClickHandler::EnemyEatPressed() { OnUi(&UIController::EnemyEatPressed); }
void GameplayClickHandler::EnemyEatReleased() { OnUi(&UIController::EnemyEatReleased); }
void GameplayClickHandler::PickUpPressed() { OnUi(&UIController::PickUpPressed); }
void GameplayClickHandler::DropDownPressed() { OnUi(&UIController::DropDownPressed); }
void GameplayClickHandler::OnChatPressed() { OnUi(&UIController::OnChatPressed); }

void GameplayClickHandler::UpgradeStrength() {
  OnUi(&UIController::UpgradeStength);
  Click();
}

void GameplayClickHandler::UpgradeAttack() {
  OnUi(&UIController::UpgradeAttack);
  Click();
}

void GameplayClickHandler::UpgradeStamina() {
  OnUi(&UIController::UpgradeStamina);
  Click();
}

void GameplayClickHandler::InvincibilityMenuPressed() {
  // The argument rules out OnUi, so the HUD is fetched and checked here, as in the three purchases
  // that follow.
  if (UIController* ui = Hud()) ui->PurchaseInvicibility(false);
  Click();
}

void GameplayClickHandler::IceBallMenuPressed() {
  if (UIController* ui = Hud()) ui->PurchaseIceBall(false);
  Click();
}

void GameplayClickHandler::FireballMenuPressed() {
  if (UIController* ui = Hud()) ui->PurchaseFireball(false);
  Click();
}

void GameplayClickHandler::LighteningMenuPressed() {
  if (UIController* ui = Hud()) ui->PurchaseLightening(false);
  Click();
}

void GameplayClickHandler::ShowRewardedVideo() {
  OnUi(&UIController::ShowRewardedVideo);
  Click();
}

void GameplayClickHandler::MusicValueChanged() {
  OnUi(&UIController::MusicValueChanged);
  Click();
}

void GameplayClickHandler::SFXValueChanged() {
  OnUi(&UIController::SFXValueChanged);
  Click();
}

// A step of its own: the two change handlers above do not call it, and it makes no sound.
void GameplayClickHandler::PersistSoundValues() { OnUi(&UIController::PersistSoundValues); }

void GameplayClickHandler::EditPressed() {
  OnSession(&GameController::ShowEditScreen);
  Click();
}

void GameplayClickHandler::EditBackPressed() {
  OnSession(&GameController::HideEditScreen);
  Click();
}

// Works without a session, because the reset is a static call. Hiding the button afterwards
// prevents a second press until something shows it again.
void GameplayClickHandler::ResetBosses(engine::GameObject& button) {
  Controller::ResetAllBosses();
  button.SetActive(false);
  Click();
}

void GameplayClickHandler::GoToRate() {
  // Played first, as opening the address may send the game to the background.
  Click();
  engine::Application::OpenURL(kStorePageUrl);
}

void GameplayClickHandler::OnPrivacyPolicyPressed() {
  const std::string url =
      engine::ActiveRemoteSettings().GetString(engine::RemoteSettings::kPrivacyPolicyUrlKey, "");
  // An empty address never reaches OpenURL; the player gets the popup instead.
  if (url.empty()) {
    engine::Log::Warning("GameplayClickHandler", "no privacy-policy address in the settings");
    // Said where the player looks, not only in the log.
    if (UIController* ui = Hud()) {
      engine::Ref<UIController> self = ui;
      ui->ShowPopup("The privacy policy cannot be shown right now.\nTry again later.", [self] {
        if (UIController* u = self.Get()) u->HidePopup();
      });
    }
    return;
  }
  engine::Application::OpenURL(url);
}

void GameplayClickHandler::SharePressed() {
  // The share text ends in a space, so the address can be appended directly. Both are
  // string_views, which are turned into strings to be joined.
  const std::string text = std::string(kShareText) + std::string(kStorePageUrl);
  if (shareText) {
    shareText(text);
  } else {
    engine::Log::Warning("GameplayClickHandler", "no share facility on this platform");
  }
  Click();
}

void GameplayClickHandler::LikeUsPressed() {
  Click();
  engine::Application::OpenURL(kSocialPageUrl);
}

}  // namespace game
