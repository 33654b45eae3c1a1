/*
 * Runs the play screen's meters and buttons, and the menu's shop, settings and reward video. Awake
 * prepares the bars and subscribes to their events, Start fills the menu from Controller's values,
 * and Update then moves the meters with game time. The button handlers change Controller's counts
 * or act on the session's player, then redraw what depends on them, since nothing here watches
 * those values. Session, player and sounds are looked up at each use and widgets through
 * references, so a missing one is skipped.
 */
#include "game/core/ui_controller.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <utility>

#include "engine/core/game_object.h"
#include "engine/platform/rewarded_video.h"
#include "engine/time/time.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/number_format.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/tween.h"
#include "game/core/controller.h"
#include "game/core/enable_disable_button.h"
#include "game/core/game_controller.h"
#include "game/core/game_mode_type.h"
#include "game/core/magic_type.h"
#include "game/core/popup.h"
#include "game/core/quality_button.h"
#include "game/core/sound_manager.h"
#include "game/core/vel_slider.h"
#include "game/player/vel_player.h"

namespace game {
namespace {

// Meter rates, per second of game time.
constexpr float kDrinkRate = 0.05f;          // water while the drink button is held
constexpr float kThirstRate = 0.001f;        // a full water bar lasts 1000 s
constexpr float kHungerRate = 0.002f;        // 500 s from full to empty
constexpr float kStaminaRefillRate = 0.05f;  // 20 s from empty to full
constexpr float kStaminaSpendRate = 0.15f;   // while double-running
constexpr float kEatRate = 0.5f;             // holding eat on a kill takes 2 s
constexpr float kStartDeficit = 0.25f;       // water and hunger start at 75 %

constexpr float kMessageFadeOut = 0.01f;  // seconds
constexpr float kMessageFadeIn = 0.5f;    // seconds

void Show(const engine::Ref<engine::Button>& button, bool show) {
  if (auto* b = button.Get()) b->gameObject().SetActive(show);
}

// Looks at the whole hierarchy: a button that is switched on inside a hidden layer does not count
// as showing.
bool IsShowing(const engine::Ref<engine::Button>& button) {
  auto* b = button.Get();
  return b && b->gameObject().activeInHierarchy();
}

GameController* Session() { return GameController::SharedController(); }

// Null both without a session and without a player, so callers need a single check.
VelPlayer* SessionPlayer() {
  GameController* gc = Session();
  return gc ? gc->player.Get() : nullptr;
}

SoundManager* Sounds() {
  GameController* gc = Session();
  return gc ? gc->soundManager.Get() : nullptr;
}

}  // namespace

void UIController::Awake() {
  Controller::Init();
  if (auto* t = helpText.Get()) t->text = "";
  if (auto* t = msgText.Get()) t->text = "";
  for (const engine::Ref<VelSlider>& bar : {waterSlider, hungerSlider}) {
    if (auto* b = bar.Get()) {
      b->Init(1.f);
      b->DecrementSliderValue(kStartDeficit);
    }
  }
  // Comes after the starting deduction above, so that drop reaches none of the handlers added
  // here.
  WireMeters();
  Show(drinkButton, false);
  Show(eatButton, false);
  Show(dropButton, false);
  Show(pickUpButton, false);
  Show(callButton, false);
  if (auto* panel = chatPanel.Get()) panel->SetActive(false);
}

void UIController::WireMeters() {
  // Subscriptions are owned by this controller and dropped with it. The session controller is
  // looked up when a meter fires: it may be created after the HUD.
  auto empty = [] {
    if (auto* gc = Session()) gc->SliderEmpty();
  };
  // The returned handler keeps only the pointer, not a copy of the text, so pass string literals
  // or other text that outlives the subscription.
  auto warn = [](const char* text) {
    return [text] {
      if (auto* gc = Session()) gc->SliderLessThan20(text);
    };
  };
  if (auto* health = healthSlider.Get()) {
    health->SliderEmpty.Add(empty, this);
    health->SliderLessThan20.Add(warn("Energy Low,\nHunt Now!"), this);
  }
  if (auto* water = waterSlider.Get()) {
    water->SliderEmpty.Add(empty, this);
    // Thirst and hunger warn at the 30 event, health at the 20 event; all three end in the same
    // session call and differ only in their text.
    water->SliderLessThan30.Add(warn("Your Tiger is getting thirsty!"), this);
  }
  if (auto* hunger = hungerSlider.Get()) {
    hunger->SliderEmpty.Add(empty, this);
    hunger->SliderLessThan30.Add(warn("Your Tiger is getting hungry!"), this);
  }
}

void UIController::Update() { UpdateMeters(engine::Time::deltaTime()); }

// Every change is a rate times `t`, so a frame with `t` at 0 moves no bar.
void UIController::UpdateMeters(float t) {
  if (auto* water = waterSlider.Get()) {
    // Drinking replaces thirst instead of being added to it, and works even while
    // canDecreaseMeters is off. Holding the button takes an empty bar to full in 1 / 0.05 = 20 s.
    if (isDrinkButtonPressed) {
      water->IncrementSliderValue(kDrinkRate * t);
    } else if (canDecreaseMeters) {
      water->DecrementSliderValue(kThirstRate * t);
    }
  }
  if (auto* hunger = hungerSlider.Get(); hunger && canDecreaseMeters) {
    hunger->DecrementSliderValue(kHungerRate * t);
  }
  // The refill does not stop while stamina is being spent. With DepleteStaminaBar called every
  // frame the net loss is 0.15 - 0.05 = 0.10 per second, so a full bar lasts about 10 s.
  if (auto* stamina = gameMenuStaminaSlider.Get(); stamina && stamina->fillAmount() < 1.f) {
    stamina->SetFillAmount(std::min(1.f, stamina->fillAmount() + kStaminaRefillRate * t));
  }
  auto* eatBar = eatProgressBar.Get();
  // Progress needs the button both on screen and held; if a parent layer is hidden the bar stands
  // still.
  if (eatBar && IsShowing(eatButton) && isEatButtonPressed && eatBar->fillAmount() < 1.f) {
    eatBar->SetFillAmount(eatBar->fillAmount() + kEatRate * t);
    if (eatBar->fillAmount() >= 1.f) {
      if (auto* p = SessionPlayer()) p->EatComplete(true, nullptr, nullptr);
      // Ends the hold as if the button had been let go: the flag and the bar are cleared, so one
      // hold completes one meal and the next needs a new press.
      EnemyEatReleased();
    }
  }
}

void UIController::InitializeHealth(float health) {
  if (auto* bar = healthSlider.Get()) bar->Init(health);
}

void UIController::ReduceHealth(float dec) {
  if (auto* bar = healthSlider.Get()) bar->DecrementSliderValue(dec);
}

void UIController::RefillHealth() {
  if (auto* bar = healthSlider.Get()) bar->Refill();
}

void UIController::RefillWater() {
  if (auto* bar = waterSlider.Get()) bar->Refill();
}

void UIController::RefillHunger() {
  if (auto* bar = hungerSlider.Get()) bar->Refill();
}

void UIController::DepleteHunger() {
  // Takes half of what is left, not half of the full bar: 0.6 drops to 0.3, and a second call
  // drops it to 0.15.
  if (auto* bar = hungerSlider.Get()) bar->DecrementSliderValue(bar->CurrentValue() / 2.f);
}

void UIController::DepleteWater() {
  if (auto* bar = waterSlider.Get()) bar->DecrementSliderValue(bar->CurrentValue() / 2.f);
}

bool UIController::DepleteStaminaBar() {
  auto* stamina = gameMenuStaminaSlider.Get();
  if (!stamina) return false;
  stamina->SetFillAmount(stamina->fillAmount() - kStaminaSpendRate * engine::Time::deltaTime());
  // Judged after this frame's share is spent, so the frame that empties the bar already returns
  // false. A missing bar also returns false.
  return stamina->fillAmount() > 0.f;
}

void UIController::ShowDrinkButton(bool show) {
  if (!drinkButton) return;
  Show(drinkButton, show);
  // A button hidden under the finger may not report its release, so hiding it ends the drink here:
  // the flag, the sound and the player's drinking all stop. Without this the water bar could go on
  // filling.
  if (!show) DrinkButtonReleased();
}

void UIController::ShowEatButton(bool show) {
  if (!eatButton) return;
  if (show) {
    // Each showing starts from zero, so progress from an earlier kill is not carried over.
    if (auto* bar = eatProgressBar.Get()) bar->SetFillAmount(0.f);
  }
  Show(eatButton, show);
}

void UIController::ShowPickUpButton(bool show) { Show(pickUpButton, show); }

void UIController::ShowDropDownButton(bool show) { Show(dropButton, show); }

void UIController::EnableCallButton() { Show(callButton, true); }

void UIController::DisableCallButton() { Show(callButton, false); }

void UIController::DisableGameQuitButton() { Show(gameQuitButton, false); }

void UIController::EnableGameUI() {
  if (auto* layer = gameUIObj.Get()) layer->SetActive(true);
  if (auto* layer = mapUIObj.Get()) layer->SetActive(true);
}

void UIController::DisableGameUI() {
  if (auto* layer = gameUIObj.Get()) layer->SetActive(false);
  if (auto* layer = mapUIObj.Get()) layer->SetActive(false);
}

void UIController::DisableMenuUI() {
  if (auto* layer = menuUIObj.Get()) layer->SetActive(false);
}

void UIController::DrinkButtonPressed() {
  isDrinkButtonPressed = true;
  if (auto* sounds = Sounds()) sounds->PlayDrinkSound();
  if (auto* p = SessionPlayer()) p->StartDrink(false);
}

void UIController::DrinkButtonReleased() {
  isDrinkButtonPressed = false;
  if (auto* sounds = Sounds()) sounds->StopDrinkSound();
  if (auto* p = SessionPlayer()) p->EndDrink();
}

// Leaves isEatButtonPressed alone, so the progress bar does not move; the timed meal belongs to
// EnemyEatPressed.
void UIController::EatButtonPressed() {
  if (auto* sounds = Sounds()) sounds->PlayEatSound();
  if (auto* p = SessionPlayer()) p->Eat(true);
}

void UIController::EnemyEatPressed() {
  isEatButtonPressed = true;
  if (auto* p = SessionPlayer()) {
    // Eating and drinking share the player's StartDrink and EndDrink; the argument tells them
    // apart, true here and false in DrinkButtonPressed.
    p->StartDrink(true);
    p->CheckForOwnershipForOnlineGame();
    p->SetEatingEnemyBeEaten(false);
  }
}

void UIController::EnemyEatReleased() {
  isEatButtonPressed = false;
  if (auto* bar = eatProgressBar.Get()) bar->SetFillAmount(0.f);
  if (auto* p = SessionPlayer()) {
    p->EndDrink();
    // Undoes the false passed in EnemyEatPressed, so each press has to be followed by a release,
    // either the player's own or the one UpdateMeters makes when the bar is full.
    p->SetEatingEnemyBeEaten(true);
  }
}

void UIController::PickUpPressed() {
  // Carrying food leaves drop as the one choice of the three. DropDownPressed hides that button
  // but does not bring the other two back; that takes ShowEatButton and ShowPickUpButton.
  Show(eatButton, false);
  Show(pickUpButton, false);
  Show(dropButton, true);
  if (auto* p = SessionPlayer()) p->PickedUpFood();
}

void UIController::DropDownPressed() {
  Show(dropButton, false);
  if (auto* p = SessionPlayer()) p->DroppedFood();
}

void UIController::InvincibilityPressed() {
  VelPlayer* p = SessionPlayer();
  // Returns before the count is touched, so a press while the effect is still running costs no
  // charge.
  if (p && p->isInvincible) return;
  Controller::UpdateInvincibilites(-1);
  if (p) p->ApplyInvincibility();
  UpdateGameUI();
}

void UIController::IceBallPressed() {
  Controller::UpdateIceBalls(-1);
  if (auto* p = SessionPlayer()) p->ThrowIceBall();
  // Last, because it reads the count just lowered: using up the final charge hides the button.
  UpdateGameUI();
}

void UIController::FireballPressed() {
  Controller::UpdateFireballs(-1);
  if (auto* p = SessionPlayer()) p->ThrowFireball();
  UpdateGameUI();
}

void UIController::LighteningPressed() {
  Controller::UpdateLightenings(-1);
  if (auto* p = SessionPlayer()) p->ApplyThunderbolt();
  UpdateGameUI();
}

// The press handlers take a charge without testing the count. Hiding a button at zero is what
// keeps them from being pressed with none left, so call this after any change to the counts.
void UIController::UpdateGameUI() {
  Show(invincibilityButton, Controller::GetInvincibilites() > 0);
  Show(iceBallButton, Controller::GetIceBalls() > 0);
  Show(fireballButton, Controller::GetFireballs() > 0);
  Show(lighteningButton, Controller::GetLightenings() > 0);
}

// The amount collected is ignored; label and bar are worked out from the totals. If the step were
// 1000, a total of 2400 at level 3 would read "2400/3000" and fill the bar to (2400 - 2000) / 1000
// = 0.4.
void UIController::UpdateGameplayCurrencyText(int32_t /*collected*/) {
  const int32_t total = Controller::GetTotalCurrency();
  const int32_t level = Controller::GetLevel();
  const int32_t step = Controller::kLevelIncrementScore;
  if (auto* label = currencyText.Get()) {
    label->text = std::to_string(total) + "/" + std::to_string(level * step);
  }
  if (auto* bar = levelProgressSlider.Get()) {
    bar->SetFillAmount(static_cast<float>(total - (level - 1) * step) / static_cast<float>(step));
  }
}

void UIController::UpdateGameplayLevel() {
  const std::string level = std::to_string(Controller::GetLevel());
  for (const engine::Ref<engine::Text>& label : levelTextsGameplay) {
    if (auto* l = label.Get()) l->text = level;
  }
}

void UIController::SetupScoreText() {
  auto* label = scoreText.Get();
  if (!label) return;
  const bool online = Controller::gameModeType == GameModeType::kOnline;
  // Reset before the label is shown, so a score left from an earlier round does not appear.
  if (online) label->text = "Score: 0";
  label->gameObject().SetActive(online);
}

void UIController::UpdateScore(int32_t score) {
  if (auto* label = scoreText.Get()) label->text = "Score: " + std::to_string(score);
}

void UIController::SetupChatItems(bool isChatAvailable) {
  Show(chatButton, Controller::gameModeType == GameModeType::kOnline && isChatAvailable);
}

void UIController::OnChatPressed() {
  if (auto* panel = chatPanel.Get()) panel->SetActive(true);
}

void UIController::SetMessageText(std::string_view text) {
  auto* label = msgText.Get();
  // Setting the same text again does nothing, so callers may repeat a message without restarting
  // its fade.
  if (!label || label->text == text) return;
  // The callback runs after this call has returned: the label may be gone by then, and the
  // caller's text behind the string_view too, hence a Ref and a string copy.
  engine::Ref<engine::Text> target = label;
  std::string next(text);
  // Stops a fade still running on the label, so that two do not work on its alpha at once.
  engine::Tween::Kill(*label);
  engine::Tween::Fade(*label, 0.f, kMessageFadeOut).OnComplete([target, next] {
    auto* l = target.Get();
    if (!l) return;
    l->text = next;
    engine::Tween::Fade(*l, 1.f, kMessageFadeIn);
  });
}

void UIController::ShowMessageText() {
  if (auto* label = msgText.Get()) label->gameObject().SetActive(true);
}

void UIController::HideMessageText() {
  if (auto* label = msgText.Get()) label->gameObject().SetActive(false);
}

void UIController::SetHelpText(std::string_view text) {
  if (auto* label = helpText.Get()) label->text = text;
}

void UIController::ShowHelpText() {
  if (auto* label = helpText.Get()) label->gameObject().SetActive(true);
}

void UIController::HideHelpText() {
  if (auto* label = helpText.Get()) label->gameObject().SetActive(false);
}

void UIController::ShowGameOverItems() {
  if (auto* group = gameOverItems.Get()) group->SetActive(true);
  if (auto* label = gameOverMessageText.Get()) label->gameObject().SetActive(true);
}

// [SECTION] Menus

namespace {

constexpr const char* kGameTitle = "Stripeveld";
constexpr float kFreeItemsX = -190.f;

void SetText(const engine::Ref<engine::Text>& label, std::string text) {
  if (auto* l = label.Get()) l->text = std::move(text);
}

std::string Ap(int32_t value) { return std::to_string(value) + " AP"; }

std::string Percent(float value) {
  // Cuts off instead of rounding: 0.756 reads "75 %", and "100 %" appears only once the value gets
  // there.
  return std::to_string(static_cast<int>(std::trunc(value * 100.f))) + " %";
}

/// The parent of a label is the control it belongs to (the buy button around a price).
void ShowParent(const engine::Ref<engine::Text>& label, bool show) {
  auto* l = label.Get();
  if (!l) return;
  if (engine::Transform* parent = l->transform().parent()) parent->gameObject().SetActive(show);
}

void SetUpgrade(const engine::Ref<engine::Image>& bar, const engine::Ref<engine::Text>& price,
                int32_t points, int32_t nextPrice) {
  // Ten points fill the bar. At 7 points the fill is 0.7 and the buy button stays; at 10 it is 1.0
  // and the button goes, which ends the upgrades for that trait.
  const float fill = static_cast<float>(points) / 10.f;
  if (auto* b = bar.Get()) b->SetFillAmount(fill);
  SetText(price, Ap(nextPrice));
  ShowParent(price, fill < 1.f);
}

void SetCharges(const engine::Ref<engine::Text>& label, int32_t count) {
  // At zero the old number stays in the label, unseen because its parent is hidden.
  if (count > 0) SetText(label, std::to_string(count));
  ShowParent(label, count > 0);
}

void EnableIfCrafted(const engine::Ref<EnableDisableButton>& button, MagicType type) {
  if (auto* b = button.Get()) b->Enable(Controller::IsMagicCrafted(type));
}

std::string Upper(std::string text) {
  for (char& c : text) {
    // Changes ASCII letters only and does not depend on the locale; other bytes, such as those of
    // accented UTF-8 letters, pass through as they are.
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

}  // namespace

void UIController::Start() { UpdateMenuUI(); }

// Redraws the whole menu, as one purchase can change the balance, the next price, the bars and the
// charges together.
void UIController::UpdateMenuUI() {
  UpdatePlayerUI();
  UpdateUpgradesUI();
  UpdateSettingsUI();
  UpdateGetAPUI();
}

void UIController::UpdatePlayerUI() {
  // Without notifying, so that loading the stored name is not taken for an edit by the player.
  if (auto* field = nameField.Get()) field->SetTextWithoutNotify(Controller::GetUserName());
  SetText(levelText, std::to_string(Controller::GetLevel()));
  const std::string balance = engine::FormatThousands(Controller::GetCurrency());
  for (const engine::Ref<engine::Text>& label : adventurePointsText) SetText(label, balance);
  SetText(designAdventurePointsText, "POINTS: " + balance);
  if (auto* reset = meResetBossesButton.Get()) {
    // The reset is offered only when all three groups are beaten; one left standing keeps it
    // hidden.
    reset->SetActive(Controller::AreAllBossesDefeated() &&
                     Controller::AreAllSuperBossesDefeated() &&
                     Controller::AreAllEnemyClansDefeated());
  }
  SetText(gameTitleText, Upper(kGameTitle));
}

void UIController::UpdateUpgradesUI() {
  SetUpgrade(strengthSlider, strengthUpgradeText, Controller::GetStrengthPoints(),
             Controller::GetStrengthUpgradePrice());
  SetUpgrade(attackSlider, attackUpgradeText, Controller::GetAttackPoints(),
             Controller::GetAttackUpgradePrice());
  SetUpgrade(staminaSlider, staminaUpgradeText, Controller::GetStaminaPoints(),
             Controller::GetStaminaUpgradePrice());

  // These four prices are constants, while the upgrade prices above are asked for again at each
  // refresh because they can change with the points.
  SetText(invincibilityButtonText, Ap(kInvincibilityPrice));
  SetText(iceBallButtonText, Ap(kIceBallPrice));
  SetText(fireballButtonText, Ap(kFireballPrice));
  SetText(lighteningButtonText, Ap(kLighteningPrice));
  SetText(freeVideoBonusPointsText, Ap(Controller::GetRewardVideoValue()));

  SetCharges(currentInvincibilitiesText, Controller::GetInvincibilites());
  SetCharges(currentIceBallsText, Controller::GetIceBalls());
  SetCharges(currentFireballsText, Controller::GetFireballs());
  SetCharges(currentLighteningBoltsText, Controller::GetLightenings());

  EnableIfCrafted(menuInvincibilityButton, MagicType::kInvincibility);
  EnableIfCrafted(menuIceBallButton, MagicType::kIceBall);
  EnableIfCrafted(menuFireballButton, MagicType::kFireball);
  EnableIfCrafted(menuLighteningButton, MagicType::kLightening);

  // Points may just have been bought, so a player already in the session is told to update its
  // damage too.
  if (auto* p = SessionPlayer()) p->UpdateDamageValue();
}

void UIController::UpdateSettingsUI() {
  if (auto* quality = qualityButton.Get()) quality->SetQualityLevel();
  // Silently: loading the stored volumes is not a change the player made.
  if (auto* slider = musicSlider.Get()) {
    slider->SetValueWithoutNotify(Controller::GetMusicValue());
    // Read back from the slider rather than from Controller, so the text agrees with the handle.
    SetText(musicText, Percent(slider->value()));
  }
  if (auto* slider = sfxSlider.Get()) {
    slider->SetValueWithoutNotify(Controller::GetSFXValue());
    SetText(sfxText, Percent(slider->value()));
  }
}

void UIController::UpdateGetAPUI() {
  if (auto* paid = paidItems.Get()) paid->SetActive(false);
  if (auto* free = freeItems.Get()) {
    engine::Vector3 p = free->transform().localPosition();
    // Sets x outright and keeps y and z, so repeated refreshes leave the group in the same place.
    p.x = kFreeItemsX;
    free->transform().SetLocalPosition(p);
  }
}

bool UIController::CanPurchase(int32_t price) { return Controller::Purchase(price, nullptr); }

void UIController::ShowPopup(std::string_view text, std::function<void()> callback) {
  if (auto* p = popup.Get()) p->Init(text, std::move(callback));
}

void UIController::HidePopup() {
  if (auto* p = popup.Get()) p->Hide();
}

void UIController::OnEndEditName(const std::string& name) {
  // An emptied field keeps the previous name.
  if (!name.empty()) Controller::SetUserName(name);
}

void UIController::ShowLowCurrencyPopup() {
  // The popup may call back after this controller is gone, so it holds a Ref instead of `this`.
  engine::Ref<UIController> self = this;
  ShowPopup("Not enough Adventure\nPoints to purchase this item.", [self] {
    if (auto* ui = self.Get()) ui->HidePopup();
  });
}

// `raise` is handed to Purchase along with the price instead of being called here. A refusal shows
// the popup and skips both the redraw and the sound.
void UIController::Upgrade(int32_t price, void (*raise)()) {
  if (!Controller::Purchase(price, raise)) {
    ShowLowCurrencyPopup();
    return;
  }
  UpdateMenuUI();
  if (auto* sounds = Sounds()) sounds->PlayUpgradeSound();
}

void UIController::UpgradeStength() {
  Upgrade(Controller::GetStrengthUpgradePrice(), &Controller::UpdateStrength);
}

void UIController::UpgradeAttack() {
  Upgrade(Controller::GetAttackUpgradePrice(), &Controller::UpdateAttack);
}

void UIController::UpgradeStamina() {
  Upgrade(Controller::GetStaminaUpgradePrice(), &Controller::UpdateStamina);
}

// A forced purchase skips the price: the charges are added directly and the play screen's buttons
// are redrawn. Otherwise Purchase decides, and the menu is redrawn instead. For example, a forced
// fireball adds 3 charges and costs nothing, while a refused paid one ends at the popup with no
// sound.
void UIController::PurchaseMagic(int32_t price, int32_t charges, void (*add)(int32_t),
                                 bool isForced) {
  // Purchase's callback takes no arguments, so the number of charges is bound in here.
  const auto grant = [add, charges] { add(charges); };
  if (isForced) {
    grant();
  } else if (!Controller::Purchase(price, grant)) {
    ShowLowCurrencyPopup();
    return;
  }
  if (isForced) {
    UpdateGameUI();
  } else {
    UpdateMenuUI();
  }
  if (auto* sounds = Sounds()) sounds->PlayUpgradeSound();
}

void UIController::PurchaseInvicibility(bool isForced) {
  // The second argument is what one purchase gives: 1 charge here, 2 for ice balls, and 3 each for
  // fireballs and lightening.
  PurchaseMagic(kInvincibilityPrice, 1, &Controller::UpdateInvincibilites, isForced);
}

void UIController::PurchaseIceBall(bool isForced) {
  PurchaseMagic(kIceBallPrice, 2, &Controller::UpdateIceBalls, isForced);
}

void UIController::PurchaseFireball(bool isForced) {
  PurchaseMagic(kFireballPrice, 3, &Controller::UpdateFireballs, isForced);
}

void UIController::PurchaseLightening(bool isForced) {
  PurchaseMagic(kLighteningPrice, 3, &Controller::UpdateLightenings, isForced);
}

// Runs in three steps: check that a video is ready, ask the player, then show it and pay. The
// later steps are callbacks that can outlive this controller, so they reach it through a Ref.
void UIController::ShowRewardedVideo() {
  engine::Ref<UIController> self = this;
  auto hide = [self] {
    if (auto* ui = self.Get()) ui->HidePopup();
  };
  // Checked before asking, so the player is not made to confirm a video that cannot play.
  if (!engine::ActiveRewardedVideo().IsReady()) {
    ShowPopup("No Video Available\nTry Again Later.", hide);
    return;
  }
  auto* confirm = twoButtonPopup.Get();
  if (!confirm) return;
  confirm->Show("Are you sure you want to watch a video ad?", "No", "Yes", [self, hide] {
    engine::ActiveRewardedVideo().Show([self, hide](bool /*completed*/, bool rewardAllowed) {
      auto* ui = self.Get();
      // The reward depends on rewardAllowed alone; whether the video was completed is not looked
      // at.
      if (!ui || !rewardAllowed) return;
      // Read once, before the balance changes, so the popup names the very amount that was paid.
      const int32_t reward = Controller::GetRewardVideoValue();
      Controller::UpdateCurrency(reward);
      ui->ShowPopup("Video Complete.\nYou earned " + std::to_string(reward) + ".", hide);
      ui->UpdateMenuUI();
      // New currency may also raise the level, and the play screen's level labels are not part of
      // UpdateMenuUI.
      ui->UpdateGameplayLevel();
    });
  });
}

void UIController::MusicValueChanged() {
  auto* slider = musicSlider.Get();
  if (!slider) return;
  musicMoved_ = true;
  SetText(musicText, Percent(slider->value()));
  // The music follows the slider while it moves; storing the value waits for PersistSoundValues.
  if (auto* sounds = Sounds()) sounds->AdjustBackgroundVolume(slider->value());
}

void UIController::SFXValueChanged() {
  auto* slider = sfxSlider.Get();
  if (!slider) return;
  // Only marks the change and updates the text: unlike music, the new effects volume is not passed
  // to the sound manager here.
  sfxMoved_ = true;
  SetText(sfxText, Percent(slider->value()));
}

void UIController::PersistSoundValues() {
  // Only a slider someone moved is stored: one the menu has not loaded yet holds its default,
  // not the player's volume.
  auto moved = [](bool& flag, const engine::Ref<engine::Slider>& slider) -> std::optional<float> {
    // Reading the flag also clears it, so a second call with no movement in between yields nullopt
    // and leaves that volume out.
    const bool was = std::exchange(flag, false);
    const auto* s = slider.Get();
    return was && s ? std::optional<float>(s->value()) : std::nullopt;
  };
  Controller::SetVolumes(moved(musicMoved_, musicSlider), moved(sfxMoved_, sfxSlider));
  // Takes no values of its own, so it has to come after SetVolumes.
  if (auto* sounds = Sounds()) sounds->ApplyVolume();
}

}  // namespace game
