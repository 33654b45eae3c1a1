#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/math/vector2.h"
#include "engine/time/routine.h"
#include "game/core/constants.h"

namespace engine {
class GameObject;
class Joystick;
class Light;
class RectTransform;
class Toggle;
class Camera;
}  // namespace engine

namespace game {

class AmbushController;
class CameraMovement;
class CharacterEditor;
class EffectsHandler;
class EnemyGenerator;
class FamilyController;
class PlayerSpawnPoint;
class SoundManager;
class SurpriseObjectController;
class SurvivalMeters;
class TutorialController;
class UIController;
class VelPlayer;

/// The hub of the game scene: starts the session, runs its state machine, pauses and resumes the
/// game clock, shows the transient messages, ends the session on death and relays the on-screen
/// joystick. One per game scene, reached through `SharedController()`.
class GameController : public engine::Behaviour {
 public:
  /// The scene's controller, or null when there is none (or it has been destroyed).
  static GameController* SharedController();

  // Scene references. Optional ones are checked before use.
  engine::Ref<EnemyGenerator> enemyGenerator;
  engine::Ref<SoundManager> soundManager;
  engine::Ref<UIController> uiController;
  /// The single-player world's ambushes; scheduled by the offline start.
  engine::Ref<AmbushController> amubshController;
  std::vector<engine::Ref<PlayerSpawnPoint>> spawnPoints;
  engine::Ref<engine::Joystick> joystick;
  engine::Vector2 joystickMultiplier{40.f, 12.f};  // scales the joystick axis per component
  engine::Ref<engine::Light> shadowsLight;
  engine::Ref<engine::GameObject> miniMap;
  engine::Ref<engine::GameObject> fullMiniMap;
  engine::Ref<engine::Toggle> mapToggle;
  engine::Ref<engine::GameObject> menuUI;
  engine::Ref<engine::GameObject> gameUI;
  engine::Ref<engine::GameObject> defaultUI;
  engine::Ref<engine::RectTransform> menuUITransform;
  engine::Ref<engine::RectTransform> restartButtonRectTransform;
  engine::Ref<engine::RectTransform> moreGamesButtonRectTransform;
  engine::Ref<engine::RectTransform> resetBossesRectTransform;
  /// The pointing arrow shown with some tips; hidden with them.
  engine::Ref<engine::Behaviour> arrow;
  engine::Ref<engine::GameObject> magicItemsParent;
  engine::Ref<engine::Camera> cutSceneCamera;
  /// The appearance screen; opened by ShowEditScreen.
  engine::Ref<CharacterEditor> characterEditor;
  /// First-time hints; optional.
  engine::Ref<TutorialController> tutorialController;
  engine::Ref<FamilyController> familyController;
  /// Fills the world's surprise spots when a single-player session starts.
  engine::Ref<SurpriseObjectController> surpriseObjectController;

  /// Online only: who last hit the local player (set by the matchmaker); -1 when nobody did.
  std::function<int32_t()> lastAttackerId;
  /// Online only: leaves the room before going back to the menu (set by the matchmaker).
  std::function<void()> leaveRoom;
  /// Online only: counts a victory (set by the scoring controller).
  std::function<void()> countVictory;
  /// Online only: whether the chat service is reachable (set by the chat client).
  std::function<bool()> chatAvailable;
  /// Writes the sound settings of the menus to the store (set by the settings menu).
  std::function<void()> persistSoundSettings;

  // Session state.
  /// The survival state of the cat played here, stepped by this controller each frame and
  /// shared with the player and the HUD. Exists from creation on, before the player does.
  std::shared_ptr<SurvivalMeters> survival;
  engine::Ref<VelPlayer> player;
  engine::Ref<EffectsHandler> effectsHandler;
  Constants::GameState state = Constants::kGameStateNotStarted;
  bool isGameStarted = false;
  bool isUsingControls = false;
  bool canAttackMate = false;
  bool isShowingMap = false;
  int32_t collectedCurrency = 0;
  int32_t prevLevel = 0;
  int32_t achLabelShowCount = 0;
  int32_t helpLabelShowCount = 0;
  int32_t lowEnergyShowCount = 0;
  bool isSliderEmptyCalled = false;
  bool isOnlineGameDecisionTaken = false;

  /// The joystick axis scaled by `joystickMultiplier`; (0, 0) when the drag ends.
  engine::Event<engine::Vector2> onMove;

  bool CanInteract() const { return state == Constants::kGameStateStarted; }
  bool HasGameStarted() const { return state != Constants::kGameStateNotStarted; }
  bool UsingControls() const { return isUsingControls; }
  bool ShowingMap() const { return isShowingMap; }
  void SetShowingMap(bool showing) { isShowingMap = showing; }
  bool CanAttackMate() const { return canAttackMate; }
  void SetCanAttackMate(bool can) { canAttackMate = can; }
  Constants::GameState GameState() const { return state; }

  void InitializePlayer();
  void InitializeItems(VelPlayer& newPlayer);
  void StartOnlineGame();
  void PauseGame(bool isPaused);
  void UpdateData(int32_t val, int32_t type = 0, int32_t extra = 0);
  void ShowAchNotification(std::string_view text, int32_t val);
  void ShowTaskNotification(std::string_view text, int32_t val);
  void ShowTipText(std::string_view text, float delay);
  void ShowMessage(std::string_view text, float delay);
  void ShowTaskText(std::string_view text);
  void ShowMateAttackText();
  /// One step of the survival meters; a kill eaten to the end is handed to the player.
  void StepSurvival(float dt);
  void SliderLessThan20(std::string_view text);
  void SliderEmpty();
  void ShowGameOverItems();
  void ShowOnlineGameLost();
  void ShowOnlineGameWon();
  void GoBackToMainMenu();
  void RefillEnergy();
  void AskForHelp();
  void MenuPressed();
  void MapPressed();
  void HomePressed();
  void UpgradesPressed();
  void RestartPressed();
  void AdventuresPlayClicked();
  void ShowEditScreen();
  void HideEditScreen();
  void StartFly();
  void EndFly();
  void ChangeQuality(bool reScaleUI);
  void StopJoystickMovement();
  void ReduceEnemies(engine::Behaviour& enemy);

  /// The blink steps run by name so a later message can stop them.
  static constexpr std::string_view kAchBlinkRoutine = "BlinkAchLabel";

  GameController();

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  engine::Routine LoadingPanel();
  engine::Routine MessagePanel();
  using LabelOp = void (UIController::*)();
  /// Alternates a label every 0.25 s, the first step hiding it, until `count` steps are done.
  engine::Routine BlinkLabel(int32_t& count, LabelOp showLabel, LabelOp hideLabel, bool show);
  void CheckForPause();
  void WireSurvival();
  void HideMessageLabel();
  void ShowLowEnergyLabel();
  void HideLowEnergyLabel();
  /// The cat is dead or the game-over screen is up: no warning may show or sound.
  bool IsSessionOver() const;
  /// Cancels a running low-energy warning and hides its label.
  void StopLowEnergyWarning();
  void SetCameraInteraction(bool canInteract);
  void SetMainCameraListener(bool enabled);
  void ShowMenuLayer();

  void OnJoystickDragStart(engine::Vector2 axis);
  void OnJoystickDrag(engine::Vector2 axis);
  void OnJoystickDragEnd(engine::Vector2 axis);

  // Scene positions of the game-over buttons, taken at creation.
  engine::Vector2 restartButtonPos_;
  engine::Vector2 moreGamesButtonPos_;
  engine::Vector2 resetBossesButtonPos_;
};

}  // namespace game
