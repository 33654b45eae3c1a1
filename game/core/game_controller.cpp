/*
 * Runs a play session from loading to game over. Awake connects the joystick and the survival
 * meters, Start begins the timed opening, and InitializePlayer creates the cat and hands it to the
 * systems that follow it. Update then steps the meters, whose events lead to warnings or to
 * SliderEmpty, which kills the cat and ends the session. The state field gates the joystick and
 * the game-over steps, and pausing changes it together with the time scale and camera control.
 * HUD, sounds and player are looked up at each use and may be absent.
 */
#include "game/core/game_controller.h"

#include "engine/audio/audio_listener.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "engine/core/templates.h"
#include "engine/input/input.h"
#include "engine/kits/joystick.h"
#include "engine/kits/mini_map.h"
#include "engine/physics/rigidbody.h"
#include "engine/platform/application.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/time/time.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/toggle.h"
#include "game/core/character_editor.h"
#include "game/core/controller.h"
#include "game/core/scene_contract.h"
#include "game/core/session_access.h"
#include "game/core/sound_manager.h"
#include "game/core/ui_controller.h"
#include "game/core/vel_prefs.h"
#include "game/creatures/enemy_generator.h"
#include "game/family/family_controller.h"
#include "game/player/camera_movement.h"
#include "game/player/effects_handler.h"
#include "game/player/smooth_follow.h"
#include "game/player/survival_meters.h"
#include "game/player/vel_player.h"
#include "game/quests/surprise_object.h"

namespace game {
namespace {

// The first controller to wake takes this slot; another can take it only once it is empty again.
engine::Ref<GameController> shared;
const bool sharedReset = [] {
  engine::ProcessState::Register([] { shared.Reset(); });
  return true;
}();

constexpr float kBlinkStep = 0.25f;     // seconds per show or hide step of a message
constexpr float kLowEnergyStep = 0.5f;  // seconds per step of the low-energy warning
// Counts showings: the label appears at 0, 1, 2, 3, 4 and 5 seconds and is hidden half a second
// after each, the last time at 5.5.
constexpr int32_t kLowEnergyBlinks = 6;
constexpr float kGameOverButtonsRise = 113.f;  // canvas units
constexpr int32_t kStartingHintSessions = 5;

}  // namespace

GameController* GameController::SharedController() { return shared.Get(); }

// The meters exist from construction, so Awake can subscribe to them and hand them to the HUD
// before there is a player.
GameController::GameController() : survival(std::make_shared<SurvivalMeters>()) {}

void GameController::Awake() {
  (void)sharedReset;
  if (!shared) shared = this;
  if (auto* stick = joystick.Get()) {
    stick->onDragStart.Add([this](engine::Vector2 axis) { OnJoystickDragStart(axis); }, this);
    stick->onDrag.Add([this](engine::Vector2 axis) { OnJoystickDrag(axis); }, this);
    stick->onDragEnd.Add([this](engine::Vector2 axis) { OnJoystickDragEnd(axis); }, this);
  }
  // Resting positions are kept so that the game-over layout is computed from them and not from
  // wherever the buttons are then.
  if (auto* rt = restartButtonRectTransform.Get()) restartButtonPos_ = rt->anchoredPosition();
  if (auto* rt = moreGamesButtonRectTransform.Get()) moreGamesButtonPos_ = rt->anchoredPosition();
  if (auto* rt = resetBossesRectTransform.Get()) resetBossesButtonPos_ = rt->anchoredPosition();
  WireSurvival();
  if (auto* ui = uiController.Get()) ui->ShowSurvival(survival);
}

void GameController::WireSurvival() {
  // Owned by this controller: the subscriptions go with it, the meters may outlive it.
  auto empty = [this] { SliderEmpty(); };
  // The lambda keeps the bare pointer, so the text must outlive the subscription; the string
  // literals passed below do.
  auto warn = [this](const char* text) { return [this, text] { SliderLessThan20(text); }; };
  survival->health.onEmpty.Add(empty, this);
  survival->health.onBelow20.Add(warn("Energy Low,\nHunt Now!"), this);
  survival->water.onEmpty.Add(empty, this);
  // Water and hunger warn below 30 and health below 20, though all three go through
  // SliderLessThan20.
  survival->water.onBelow30.Add(warn("Your Tiger is getting thirsty!"), this);
  survival->hunger.onEmpty.Add(empty, this);
  survival->hunger.onBelow30.Add(warn("Your Tiger is getting hungry!"), this);
}

void GameController::Start() {
  Controller::Init();
  Controller::SetQuality(Controller::GetQuality());
  ChangeQuality(true);
  isUsingControls = false;
  collectedCurrency = 0;
  achLabelShowCount = 0;
  helpLabelShowCount = 0;
  lowEnergyShowCount = 0;
  // Must be set before UpdateData below, which would otherwise compare with an old level and could
  // announce a level-up at the start.
  prevLevel = Controller::GetLevel();
  if (auto* ui = uiController.Get()) ui->UpdateGameplayLevel();
  // Adding 0 changes no total; it draws the starting currency and level.
  UpdateData(0);
  state = Constants::kGameStateNotStarted;
  StartRoutine("LoadingPanel", LoadingPanel());
  Invoke("CheckForPause", 0.5f, [this] { CheckForPause(); });
}

void GameController::Update() {
  // The phone's back key quits from anywhere, menus included (the desktop front end keeps its
  // Escape for BackNavigation).
  if (engine::Input::KeyDown(engine::KeyCode::kEscape)) engine::Application::Quit();
  StepSurvival(engine::Time::deltaTime());
}

void GameController::StepSurvival(float dt) {
  // When Step returns true the meal is finished: the player is told first, then the eat control is
  // released, through the HUD if there is one.
  UIController* ui = uiController.Get();
  // Eating a kill is held on the HUD's eat control: without a HUD no kill is in reach.
  if (!survival->Step(dt, ui && ui->IsKillInReach())) return;
  if (auto* p = player.Get()) p->EatComplete(true, nullptr, nullptr);
  if (ui) {
    ui->EnemyEatReleased();
  } else {
    survival->ReleaseEat();
  }
}

void GameController::OnDestroy() {
  // Joystick subscriptions are owned by this behaviour and go with it; so do the calls and
  // routines. Only the shared slot needs clearing so the next scene's controller takes it.
  if (shared.Get() == this) shared.Reset();
}

engine::Routine GameController::LoadingPanel() {
  co_await engine::WaitSeconds(1.f);
  StartRoutine("MessagePanel", MessagePanel());
  if (auto* map = miniMap.Get()) map->SetActive(true);
  if (auto* p = player.Get()) {
    if (auto* body = p->gameObject().GetComponent<engine::Rigidbody>()) {
      // Only rotation is frozen, so physics can still move the cat but cannot tip it over.
      body->SetConstraints(engine::RigidbodyConstraints::kFreezeRotation);
    }
    p->SetupStartingSound();
  }
}

engine::Routine GameController::MessagePanel() {
  co_await engine::WaitSeconds(4.5f);
  // Follows the one-second wait in LoadingPanel, so play opens 5.5 seconds after Start. Until then
  // the joystick handlers ignore input, unless something else has set the started state.
  state = Constants::kGameStateStarted;
  SetCameraInteraction(true);
}

void GameController::CheckForPause() {
  // Half a second after Start, a menu that is on screen pauses the game; if none is open nothing
  // changes.
  if (auto* menu = menuUI.Get(); menu && menu->activeInHierarchy()) PauseGame(true);
}

// Both failures return before InitializeItems, so isGameStarted is not set and the start is not
// counted.
void GameController::InitializePlayer() {
  engine::GameObject* created =
      engine::Instantiate(engine::Template{std::string(templates::kPlayer)});
  if (!created) {
    engine::Log::Error("GameController", "the \"Player\" template is missing; no player");
    return;
  }
  created->transform().SetLocalScale(engine::Vector3::one);
  auto* newPlayer = created->GetComponent<VelPlayer>();
  if (!newPlayer) {
    engine::Log::Error("GameController", "the \"Player\" template has no VelPlayer; no player");
    return;
  }
  if (auto* items = magicItemsParent.Get()) items->SetActive(true);
  // Health is sized from the stored strength before the player receives the meters.
  survival->health.Init(static_cast<float>(Controller::GetStrength()));
  InitializeItems(*newPlayer);
  if (auto* surprises = surpriseObjectController.Get()) surprises->Init();

  const int32_t starts = VelPrefs::GetInt("OfflineGameStart") + 1;
  VelPrefs::SetInt("OfflineGameStart", starts);
  // The count includes this start: the hint shows for counts 1 to 5, and the sixth start gives
  // none.
  if (starts <= kStartingHintSessions) {
    ShowAchNotification("Build your Magic and Skills in the Offline Map", 20);
  }
}

void GameController::InitializeItems(VelPlayer& newPlayer) {
  // Set first, because the calls further down may reach the player through this controller.
  player = &newPlayer;
  newPlayer.survival = survival;
  newPlayer.spawnPoints = spawnPoints;
  engine::Scene& scene = engine::Runtime::Get().scene();
  if (auto* follow = scene.FindObjectOfType<SmoothFollow>()) {
    follow->target = &newPlayer.transform();
    follow->lookAtTransform = &newPlayer.transform();
  }
  // The corner map is still hidden while the world loads.
  if (auto* map = scene.FindObjectOfType<engine::MiniMap>(true)) {
    map->target = &newPlayer.transform();
  }
  effectsHandler = scene.FindObjectOfType<EffectsHandler>();
  // Stays off during play; GoBackToMainMenu turns it on again.
  SetMainCameraListener(false);
  if (auto* sounds = soundManager.Get()) sounds->PlayGameBackgroundSound();
  isGameStarted = true;
  if (auto* ui = uiController.Get()) {
    ui->SetupScoreText();
    // The chat hook is optional; without it chat counts as unavailable.
    ui->SetupChatItems(chatAvailable ? chatAvailable() : false);
  }
  // The family waits for the player: placing and following need it.
  if (auto* family = familyController.Get()) family->InitializeItems(newPlayer);
}

void GameController::StartOnlineGame() {
  if (auto* ui = uiController.Get()) {
    ui->EnableGameUI();
    ui->DisableMenuUI();
    ui->UpdateGameUI();
  }
  if (persistSoundSettings) persistSoundSettings();
  // Comes last, once the game UI is up: it starts the clock, the state and camera control
  // together.
  PauseGame(false);
}

void GameController::PauseGame(bool isPaused) {
  if (isPaused) {
    state = Constants::kGameStatePaused;
    SetCameraInteraction(false);
    engine::Time::SetTimeScale(0.f);
  } else {
    // Resuming sets the started state whatever the state was before; the earlier one is not
    // remembered.
    state = Constants::kGameStateStarted;
    engine::Time::SetTimeScale(1.f);
    SetCameraInteraction(true);
  }
}

void GameController::UpdateData(int32_t val, int32_t /*type*/, int32_t /*extra*/) {
  collectedCurrency += val;
  if (auto* ui = uiController.Get()) {
    ui->UpdateGameplayCurrencyText(collectedCurrency);
    ui->UpdateGameplayLevel();
  }
  const int32_t level = Controller::GetLevel();
  // A jump over several levels, say from 3 to 5, gives one notice, and prevLevel never goes down
  // here.
  if (level > prevLevel) {
    prevLevel = level;
    if (auto* sounds = soundManager.Get()) sounds->PlayLevelUpSound();
    ShowAchNotification("Level Up", 5);
  }
}

void GameController::ShowAchNotification(std::string_view text, int32_t val) {
  // The running blink counts down the same field, so it is stopped before the field gets its new
  // value.
  StopRoutine(kAchBlinkRoutine);
  achLabelShowCount = val;
  if (auto* ui = uiController.Get()) {
    ui->SetMessageText(text);
    ui->ShowMessageText();
  }
  StartRoutine(kAchBlinkRoutine, BlinkLabel(achLabelShowCount, &UIController::ShowMessageText,
                                            &UIController::HideMessageText, false));
}

// The count is a reference held across waits, so it must name a field of this controller and not a
// local of the caller. With 5 the label, already visible, is hidden, shown, hidden, shown and
// hidden at 0.25-second steps, ending after 1.25 seconds. A count of 0 or less ends after one
// step.
engine::Routine GameController::BlinkLabel(int32_t& count, LabelOp showLabel, LabelOp hideLabel,
                                           bool show) {
  // One routine walks every step; stopping it stops the whole blink.
  for (;;) {
    co_await engine::WaitSeconds(kBlinkStep);
    // Fetched anew on each step, since the HUD may go away during a wait.
    UIController* ui = uiController.Get();
    if (ui) (ui->*(show ? showLabel : hideLabel))();
    if (--count > 0) {
      show = !show;
      continue;
    }
    count = 0;
    // An even count ends on a show step, so the label needs this last hide.
    if (ui) (ui->*hideLabel)();
    co_return;
  }
}

void GameController::ShowTaskNotification(std::string_view text, int32_t val) {
  // Uses the help label and its own counter, so it can run beside a blinking message.
  helpLabelShowCount = val;
  if (auto* ui = uiController.Get()) {
    ui->SetHelpText(text);
    ui->ShowHelpText();
  }
  StartRoutine(BlinkLabel(helpLabelShowCount, &UIController::ShowHelpText,
                          &UIController::HideHelpText, false));
}

void GameController::ShowTipText(std::string_view text, float delay) {
  if (auto* ui = uiController.Get()) {
    ui->SetMessageText(text);
    ui->ShowMessageText();
  }
  Invoke("HideMessageLabel", delay, [this] { HideMessageLabel(); });
}

void GameController::ShowMessage(std::string_view text, float delay) {
  // Both the blink and an earlier hide timer are stopped; either could take the new message away
  // too soon.
  StopRoutine(kAchBlinkRoutine);
  CancelInvoke("HideMessageLabel");
  if (auto* ui = uiController.Get()) {
    ui->SetMessageText(text);
    ui->ShowMessageText();
  }
  Invoke("HideMessageLabel", delay, [this] { HideMessageLabel(); });
}

void GameController::ShowTaskText(std::string_view text) { ShowTaskNotification(text, 5); }

void GameController::ShowMateAttackText() {
  ShowAchNotification("Your Mate Is Under Attack\nreturn home", 5);
}

void GameController::HideMessageLabel() {
  if (auto* ui = uiController.Get()) ui->HideMessageText();
  // The arrow goes away together with the message.
  if (auto* a = arrow.Get(); a && a->enabled()) {
    a->SetEnabled(false);
    a->gameObject().SetActive(false);
  }
}

void GameController::SliderLessThan20(std::string_view text) {
  // Once the cat is dead the meters may still cross their marks: nothing warns any more.
  if (IsSessionOver()) return;
  if (auto* sounds = soundManager.Get()) sounds->PlayLowEnergySound();
  // A new warning replaces a running one rather than interleaving with it.
  CancelInvoke("ShowLowEnergyLabel");
  CancelInvoke("HideLowEnergyLabel");
  lowEnergyShowCount = kLowEnergyBlinks;
  if (auto* ui = uiController.Get()) ui->SetMessageText(text);
  // Called directly, so the first showing has no delay; the two label methods then schedule each
  // other until the count runs out.
  ShowLowEnergyLabel();
}

void GameController::ShowLowEnergyLabel() {
  // Tested at every showing, because the cat may die between two steps.
  if (IsSessionOver()) {
    StopLowEnergyWarning();
    return;
  }
  if (auto* ui = uiController.Get()) ui->ShowMessageText();
  Invoke("HideLowEnergyLabel", kLowEnergyStep, [this] { HideLowEnergyLabel(); });
}

void GameController::HideLowEnergyLabel() {
  if (auto* ui = uiController.Get()) ui->HideMessageText();
  if (--lowEnergyShowCount > 0) {
    Invoke("ShowLowEnergyLabel", kLowEnergyStep, [this] { ShowLowEnergyLabel(); });
  }
}

bool GameController::IsSessionOver() const {
  // The flag covers the two seconds between an empty meter and the ended state; the player's own
  // state covers a death that did not come from a meter.
  if (isSliderEmptyCalled || state == Constants::kGameStateEnded) return true;
  const VelPlayer* p = player.Get();
  return p && p->State() == Constants::kPlayerDead;
}

void GameController::StopLowEnergyWarning() {
  CancelInvoke("ShowLowEnergyLabel");
  CancelInvoke("HideLowEnergyLabel");
  // The message label is shared, so it is hidden only if a warning was still counting; otherwise
  // another message may be on it.
  if (lowEnergyShowCount > 0) {
    if (auto* ui = uiController.Get()) ui->HideMessageText();
  }
  lowEnergyShowCount = 0;
}

void GameController::SliderEmpty() {
  // All three meters report here, and a second one may run out after the first; only the first
  // counts.
  if (isSliderEmptyCalled) return;
  isSliderEmptyCalled = true;
  StopLowEnergyWarning();
  const bool online = IsOnline();
  // The attacker is asked for only online and only if the hook is set; otherwise Die gets -1.
  if (auto* p = player.Get()) p->Die(online && lastAttackerId ? lastAttackerId() : -1);
  if (auto* ui = uiController.Get()) ui->DisableGameQuitButton();
  if (online) {
    ShowOnlineGameLost();
  } else {
    // Offline, the game-over items wait two seconds after the death; online, the loss is announced
    // at once.
    Invoke("ShowGameOverItems", 2.f, [this] { ShowGameOverItems(); });
  }
}

void GameController::ShowGameOverItems() {
  if (state == Constants::kGameStateEnded) return;
  // Set before the rest so that a repeated call returns at the top and warnings count the session
  // as over.
  state = Constants::kGameStateEnded;
  SetCameraInteraction(false);
  if (auto* generator = enemyGenerator.Get()) generator->StopGeneration();

  const engine::Vector2 rise{0.f, kGameOverButtonsRise};
  if (auto* rt = moreGamesButtonRectTransform.Get())
    rt->SetAnchoredPosition(moreGamesButtonPos_ + rise);
  if (auto* rt = restartButtonRectTransform.Get())
    rt->SetAnchoredPosition(restartButtonPos_ + rise);
  if (auto* rt = resetBossesRectTransform.Get()) {
    rt->SetAnchoredPosition(resetBossesButtonPos_ + rise);
    // The reset button appears only when bosses, super bosses and enemy clans are all defeated;
    // one group left keeps it hidden.
    const bool allDefeated = Controller::AreAllBossesDefeated() &&
                             Controller::AreAllSuperBossesDefeated() &&
                             Controller::AreAllEnemyClansDefeated();
    rt->gameObject().SetActive(allDefeated);
  }

  StopLowEnergyWarning();
  if (auto* ui = uiController.Get()) {
    ui->HideMessageText();
    ui->ShowGameOverItems();
  }
  if (auto* sounds = soundManager.Get()) sounds->PlayGameOverSound();
}

void GameController::ShowOnlineGameLost() {
  // Shared with ShowOnlineGameWon: whichever result comes first stands, and the other is ignored.
  if (isOnlineGameDecisionTaken) return;
  isOnlineGameDecisionTaken = true;
  // 20 steps of 0.25 seconds end after 5 seconds, before the return at 6.
  ShowAchNotification("You Died! You lost the Game!", 20);
  if (auto* sounds = soundManager.Get()) sounds->PlayMultiplayerGameOverSound(false);
  if (auto* ui = uiController.Get()) ui->DisableGameQuitButton();
  Invoke("GoBackToMainMenu", 6.f, [this] { GoBackToMainMenu(); });
  SetCameraInteraction(false);
}

void GameController::ShowOnlineGameWon() {
  if (isOnlineGameDecisionTaken) return;
  isOnlineGameDecisionTaken = true;
  ShowAchNotification("You are the Last Survivor! You won the Game!", 20);
  if (auto* sounds = soundManager.Get()) sounds->PlayMultiplayerGameOverSound(true);
  if (auto* ui = uiController.Get()) ui->DisableGameQuitButton();
  Invoke("GoBackToMainMenu", 6.f, [this] { GoBackToMainMenu(); });
  // The victory hook is optional and, thanks to the guard above, runs at most once per controller
  // unless the flag is cleared.
  if (countVictory) countVictory();
  SetCameraInteraction(false);
}

void GameController::GoBackToMainMenu() {
  SetMainCameraListener(true);
  // The room is left before RestartPressed asks for the active scene to be loaded again.
  if (leaveRoom) leaveRoom();
  RestartPressed();
}

void GameController::RefillEnergy() {
  survival->health.Refill();
  if (auto* sounds = soundManager.Get()) sounds->PlayHealthRechargeSound();
}

void GameController::AskForHelp() {
  VelPlayer* p = player.Get();
  if (!p) return;
  const Constants::HelpState help = p->CallFamilyMembers();
  // With no enemy, or with a dead cat, the call ends without sound, text or howl.
  if (help == Constants::kHelpNoEnemy || p->State() == Constants::kPlayerDead) return;
  if (auto* sounds = soundManager.Get()) sounds->PlayCallSound();
  if (auto* ui = uiController.Get()) {
    ui->SetHelpText(help == Constants::kHelpOn ? "Help is on the Way"
                                               : "You don't have any Soliders yet");
    ui->ShowHelpText();
  }
  // Drops the timer of an earlier call, so that this text gets its full two seconds.
  CancelInvoke("RemoveHelpLabel");
  Invoke("RemoveHelpLabel", 2.f, [this] {
    if (auto* ui = uiController.Get()) ui->HideHelpText();
  });
  p->Howl(true);
}

void GameController::ShowMenuLayer() {
  if (auto* menu = menuUI.Get()) menu->SetActive(true);
  if (auto* game = gameUI.Get()) game->SetActive(false);
}

void GameController::MenuPressed() {
  if (auto* p = player.Get()) p->StopRunningSound();
  ShowMenuLayer();
  PauseGame(true);
  if (isShowingMap) {
    if (auto* map = fullMiniMap.Get()) map->SetActive(true);
  }
}

void GameController::MapPressed() {
  // Only an offline game stops for the map; MenuPressed pauses in both cases.
  if (!IsOnline()) PauseGame(true);
  if (auto* p = player.Get()) p->StopRunningSound();
  ShowMenuLayer();
  if (isShowingMap) {
    if (auto* map = fullMiniMap.Get()) map->SetActive(true);
  }
  if (auto* toggle = mapToggle.Get()) toggle->SetIsOn(true);
}

void GameController::HomePressed() { engine::SceneManager::Load(scenes::kMenuScene); }

void GameController::UpgradesPressed() { engine::SceneManager::Load(scenes::kMenuScene); }

void GameController::RestartPressed() {
  // A pause leaves the scale at 0, and the reloaded scene must not begin with time stopped.
  engine::Time::SetTimeScale(1.f);
  engine::SceneManager::Load(engine::SceneManager::ActiveSceneName());
}

void GameController::AdventuresPlayClicked() {
  // Before the first start, play simply opens in the current scene; afterwards the scene is loaded
  // again.
  if (!HasGameStarted()) {
    state = Constants::kGameStateStarted;
    SetCameraInteraction(true);
    return;
  }
  RestartPressed();
}

void GameController::ShowEditScreen() {
  if (auto* layer = defaultUI.Get()) layer->SetActive(false);
  if (auto* map = miniMap.Get()) map->SetActive(false);
  if (auto* editor = characterEditor.Get()) editor->OpenMe();
}

void GameController::HideEditScreen() {
  if (auto* editor = characterEditor.Get()) editor->gameObject().SetActive(false);
  if (auto* layer = defaultUI.Get()) layer->SetActive(true);
  if (auto* map = miniMap.Get()) map->SetActive(true);
  // The editor may have changed the stored texture, so the cat takes it on closing.
  if (auto* p = player.Get()) p->UpdateMaterial(Controller::GetTextureIndex(0));
}

void GameController::StartFly() {
  if (auto* p = player.Get()) p->StartHighFly();
}

void GameController::EndFly() {
  if (auto* p = player.Get()) p->EndHighFly();
}

void GameController::ChangeQuality(bool /*reScaleUI*/) {
  auto* light = shadowsLight.Get();
  if (!light) return;
  // Soft shadows need high quality and a platform other than Android; every other case turns
  // shadows off.
  const bool soft = Controller::GetQuality() == Constants::kQualityHigh &&
                    engine::Application::platform() != engine::Application::Platform::kAndroid;
  light->shadows = soft ? engine::LightShadows::kSoft : engine::LightShadows::kNone;
}

void GameController::StopJoystickMovement() {
  if (auto* stick = joystick.Get()) stick->EndDrag();
}

void GameController::ReduceEnemies(engine::Behaviour& enemy) {
  if (auto* generator = enemyGenerator.Get()) generator->ReduceEnemies(enemy);
}

void GameController::SetCameraInteraction(bool canInteract) {
  auto* camera = engine::Camera::main();
  if (!camera) return;
  if (auto* movement = camera->gameObject().GetComponent<CameraMovement>()) {
    movement->SetInteraction(canInteract);
  }
}

void GameController::SetMainCameraListener(bool enabled) {
  auto* camera = engine::Camera::main();
  if (!camera) return;
  if (auto* listener = camera->gameObject().GetComponent<engine::AudioListener>()) {
    listener->SetEnabled(enabled);
  }
}

void GameController::OnJoystickDragStart(engine::Vector2 axis) {
  if (state != Constants::kGameStateStarted) return;
  // Each axis has its own factor: (0.5, 1) with a multiplier of (2, 1) sends (1, 1).
  onMove.Invoke({axis.x * joystickMultiplier.x, axis.y * joystickMultiplier.y});
  isUsingControls = true;
  // Camera control is off while the stick is held, and OnJoystickDragEnd gives it back.
  SetCameraInteraction(false);
}

void GameController::OnJoystickDrag(engine::Vector2 axis) {
  if (state != Constants::kGameStateStarted) return;
  onMove.Invoke({axis.x * joystickMultiplier.x, axis.y * joystickMultiplier.y});
}

void GameController::OnJoystickDragEnd(engine::Vector2 /*axis*/) {
  if (state != Constants::kGameStateStarted) return;
  // Sends a zero move, since the last drag may have left listeners with a non-zero one.
  onMove.Invoke({0.f, 0.f});
  isUsingControls = false;
  SetCameraInteraction(true);
}

}  // namespace game
