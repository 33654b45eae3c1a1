#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"

namespace engine {
class Button;
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace game {

class VelSlider;

/// The in-game HUD: the four survival meters and their per-frame drain, the eat bar, the context
/// buttons, the magic buttons, the level and score read-outs, the message and help labels and
/// the layers the session controller switches.
class UIController : public engine::Behaviour {
 public:
  // Meters.
  engine::Ref<VelSlider> healthSlider;
  engine::Ref<VelSlider> waterSlider;
  engine::Ref<VelSlider> hungerSlider;
  engine::Ref<engine::Image> gameMenuStaminaSlider;  // plain bar: its fill is the stamina
  engine::Ref<engine::Image> eatProgressBar;         // 0..1 while eating a kill
  bool isDrinkButtonPressed = false;
  bool isEatButtonPressed = false;
  /// Whether water and hunger drain with time; the scene may switch it off, nothing else does.
  bool canDecreaseMeters = true;

  // Layers.
  engine::Ref<engine::GameObject> gameUIObj;
  engine::Ref<engine::GameObject> mapUIObj;
  engine::Ref<engine::GameObject> menuUIObj;

  // Labels and read-outs.
  engine::Ref<engine::Text> msgText;
  engine::Ref<engine::Text> helpText;
  engine::Ref<engine::Text> currencyText;
  std::vector<engine::Ref<engine::Text>> levelTextsGameplay;
  engine::Ref<engine::Image> levelProgressSlider;
  engine::Ref<engine::Text> scoreText;

  // Buttons.
  engine::Ref<engine::Button> drinkButton;
  engine::Ref<engine::Button> eatButton;
  engine::Ref<engine::Button> pickUpButton;
  engine::Ref<engine::Button> dropButton;
  engine::Ref<engine::Button> callButton;
  engine::Ref<engine::Button> gameQuitButton;
  engine::Ref<engine::Button> chatButton;
  engine::Ref<engine::Button> invincibilityButton;
  engine::Ref<engine::Button> iceBallButton;
  engine::Ref<engine::Button> fireballButton;
  engine::Ref<engine::Button> lighteningButton;

  engine::Ref<engine::GameObject> gameOverItems;
  engine::Ref<engine::Text> gameOverMessageText;
  engine::Ref<engine::GameObject> chatPanel;

  // Meters.
  void InitializeHealth(float health);
  void ReduceHealth(float dec);
  void RefillHealth();
  void RefillWater();
  void RefillHunger();
  void DepleteHunger();
  void DepleteWater();
  /// Spends stamina for one frame of double-running; true while some is left.
  bool DepleteStaminaBar();

  // Context buttons.
  void ShowDrinkButton(bool show);
  void ShowEatButton(bool show);
  void ShowPickUpButton(bool show);
  void ShowDropDownButton(bool show);
  void EnableCallButton();
  void DisableCallButton();
  void DisableGameQuitButton();
  void EnableGameUI();
  void DisableGameUI();
  void DisableMenuUI();
  void DrinkButtonPressed();
  void DrinkButtonReleased();
  void EatButtonPressed();
  void EnemyEatPressed();
  void EnemyEatReleased();
  void PickUpPressed();
  void DropDownPressed();

  // Magic buttons; each press spends one charge.
  void InvincibilityPressed();
  void IceBallPressed();
  void FireballPressed();
  void LighteningPressed();
  /// Shows each magic button only while it has charges.
  void UpdateGameUI();

  // Read-outs.
  void UpdateGameplayCurrencyText(int32_t collected);
  void UpdateGameplayLevel();
  void SetupScoreText();
  void UpdateScore(int32_t score);
  void SetupChatItems(bool isChatAvailable);
  void OnChatPressed();

  // Labels.
  void SetMessageText(std::string_view text);
  void ShowMessageText();
  void HideMessageText();
  void SetHelpText(std::string_view text);
  void ShowHelpText();
  void HideHelpText();
  void ShowGameOverItems();

  void Awake() override;
  void Update() override;

 private:
  void WireMeters();
  void UpdateMeters(float t);
};

}  // namespace game
