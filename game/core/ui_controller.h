// The in-game HUD and the menus. One class, implemented in two files:
//
// Index of this header and the files behind it:
// [SECTION] HUD: meters, context and magic buttons, read-outs, labels   ui_controller_hud.cpp
// [SECTION] Menus: player panel, shop, get-points page, settings, popups ui_controller_menus.cpp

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

namespace engine {
class Button;
class GameObject;
class Image;
class InputField;
class Slider;
class Text;
}  // namespace engine

namespace game {

class EnableDisableButton;
class Popup;
class QualityButton;
class SurvivalMeters;
class TwoButtonPopup;
class VelSlider;

/// The in-game HUD: the four survival meters and the eat bar (views of the cat's SurvivalMeters,
/// with their named operations as a front over it), the context
/// buttons, the magic buttons, the level and score read-outs, the message and help labels and
/// the layers the session controller switches. Also the menus: the player panel, the upgrades and
/// magic shop, the get-points page, the settings and the popups.
class UIController : public engine::Behaviour {
 public:
  // [SECTION] HUD

  // Meters.
  engine::Ref<VelSlider> healthSlider;
  engine::Ref<VelSlider> waterSlider;
  engine::Ref<VelSlider> hungerSlider;
  engine::Ref<engine::Image> gameMenuStaminaSlider;  // plain bar: its fill is the stamina
  engine::Ref<engine::Image> eatProgressBar;         // 0..1 while eating a kill
  // Whether the drink and eat controls are held.
  bool isDrinkButtonPressed = false;
  bool isEatButtonPressed = false;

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
  /// Shows `meters` from now on (null keeps the ones shown). Until the session hands over the
  /// cat's meters, the HUD shows meters of its own.
  void ShowSurvival(std::shared_ptr<SurvivalMeters> meters);
  SurvivalMeters& survival() const { return *meters_; }
  /// The eat control is up on a kill: eating it makes progress.
  bool IsKillInReach() const;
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

  // [SECTION] Menus

  // Player panel.
  engine::Ref<engine::InputField> nameField;
  engine::Ref<engine::Text> levelText;
  std::vector<engine::Ref<engine::Text>> adventurePointsText;
  engine::Ref<engine::Text> designAdventurePointsText;
  engine::Ref<engine::Text> gameTitleText;
  engine::Ref<engine::GameObject> meResetBossesButton;

  // Upgrades: filled bars (one tenth per point) and the price labels inside the buy controls.
  engine::Ref<engine::Image> strengthSlider;
  engine::Ref<engine::Image> attackSlider;
  engine::Ref<engine::Image> staminaSlider;
  engine::Ref<engine::Text> strengthUpgradeText;
  engine::Ref<engine::Text> attackUpgradeText;
  engine::Ref<engine::Text> staminaUpgradeText;

  // Magic shop.
  engine::Ref<engine::Text> invincibilityButtonText;
  engine::Ref<engine::Text> iceBallButtonText;
  engine::Ref<engine::Text> fireballButtonText;
  engine::Ref<engine::Text> lighteningButtonText;
  engine::Ref<engine::Text> currentInvincibilitiesText;
  engine::Ref<engine::Text> currentIceBallsText;
  engine::Ref<engine::Text> currentFireballsText;
  engine::Ref<engine::Text> currentLighteningBoltsText;
  engine::Ref<EnableDisableButton> menuInvincibilityButton;
  engine::Ref<EnableDisableButton> menuIceBallButton;
  engine::Ref<EnableDisableButton> menuFireballButton;
  engine::Ref<EnableDisableButton> menuLighteningButton;

  // Get-points page.
  engine::Ref<engine::Text> freeVideoBonusPointsText;
  engine::Ref<engine::GameObject> freeItems;
  engine::Ref<engine::GameObject> paidItems;

  // Settings: volumes 0..1.
  engine::Ref<engine::Slider> musicSlider;
  engine::Ref<engine::Slider> sfxSlider;
  engine::Ref<engine::Text> musicText;
  engine::Ref<engine::Text> sfxText;
  engine::Ref<QualityButton> qualityButton;

  engine::Ref<Popup> popup;
  engine::Ref<TwoButtonPopup> twoButtonPopup;

  static constexpr int32_t kInvincibilityPrice = 2000;
  static constexpr int32_t kIceBallPrice = 2000;
  static constexpr int32_t kFireballPrice = 4000;
  static constexpr int32_t kLighteningPrice = 2000;

  /// Every menu page from the store; after each purchase too.
  void UpdateMenuUI();
  void UpdatePlayerUI();
  void UpdateUpgradesUI();
  void UpdateSettingsUI();
  void UpdateGetAPUI();
  /// Spends `price` when the balance covers it.
  bool CanPurchase(int32_t price);
  void ShowPopup(std::string_view text, std::function<void()> callback);
  void HidePopup();
  /// An empty name is ignored.
  void OnEndEditName(const std::string& name);

  void UpgradeStength();
  void UpgradeAttack();
  void UpgradeStamina();
  /// A forced purchase is a free grant: it adds the charges without touching the balance.
  void PurchaseInvicibility(bool isForced);
  void PurchaseIceBall(bool isForced);
  void PurchaseFireball(bool isForced);
  void PurchaseLightening(bool isForced);

  /// Asks before playing a rewarded video; a granted reward adds its points.
  void ShowRewardedVideo();

  /// Music follows its slider at once; the effects volume waits for PersistSoundValues.
  void MusicValueChanged();
  void SFXValueChanged();
  /// Stores the volume of each slider moved since the last call, and nothing else.
  void PersistSoundValues();
  /// "Not enough Adventure Points" with an OK button (the shop's and the editor's).
  void ShowLowCurrencyPopup();

  void Awake() override;
  void Start() override;

 private:
  /// Stamina and the eat progress onto their bars (the meter bars redraw themselves).
  void RedrawBars();
  void Upgrade(int32_t price, void (*raise)());
  void PurchaseMagic(int32_t price, int32_t charges, void (*add)(int32_t), bool isForced);

  // A volume slider moved by a person or a script since the volumes were last stored.
  bool musicMoved_ = false;
  bool sfxMoved_ = false;

  std::shared_ptr<SurvivalMeters> meters_;
  engine::Subscription metersChanged_;
};

}  // namespace game
