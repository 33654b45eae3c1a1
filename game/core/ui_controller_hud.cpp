// UIController: the in-game HUD.
//
// Index of this file:
// [SECTION] Creation and the per-frame meters
// [SECTION] Meters
// [SECTION] Context buttons and layers
// [SECTION] Magic buttons
// [SECTION] Read-outs
// [SECTION] Labels

#include <algorithm>
#include <string>

#include "engine/core/game_object.h"
#include "engine/time/time.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/tween.h"
#include "game/core/controller.h"
#include "game/core/game_controller.h"
#include "game/core/game_mode_type.h"
#include "game/core/sound_manager.h"
#include "game/core/ui_controller.h"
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

bool IsShowing(const engine::Ref<engine::Button>& button) {
  auto* b = button.Get();
  return b && b->gameObject().activeInHierarchy();
}

GameController* Session() { return GameController::SharedController(); }

VelPlayer* SessionPlayer() {
  GameController* gc = Session();
  return gc ? gc->player.Get() : nullptr;
}

SoundManager* Sounds() {
  GameController* gc = Session();
  return gc ? gc->soundManager.Get() : nullptr;
}

}  // namespace

// [SECTION] Creation and the per-frame meters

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
    water->SliderLessThan30.Add(warn("Your Tiger is getting thirsty!"), this);
  }
  if (auto* hunger = hungerSlider.Get()) {
    hunger->SliderEmpty.Add(empty, this);
    hunger->SliderLessThan30.Add(warn("Your Tiger is getting hungry!"), this);
  }
}

void UIController::Update() { UpdateMeters(engine::Time::deltaTime()); }

void UIController::UpdateMeters(float t) {
  if (auto* water = waterSlider.Get()) {
    if (isDrinkButtonPressed) {
      water->IncrementSliderValue(kDrinkRate * t);
    } else if (canDecreaseMeters) {
      water->DecrementSliderValue(kThirstRate * t);
    }
  }
  if (auto* hunger = hungerSlider.Get(); hunger && canDecreaseMeters) {
    hunger->DecrementSliderValue(kHungerRate * t);
  }
  if (auto* stamina = gameMenuStaminaSlider.Get(); stamina && stamina->fillAmount() < 1.f) {
    stamina->SetFillAmount(std::min(1.f, stamina->fillAmount() + kStaminaRefillRate * t));
  }
  auto* eatBar = eatProgressBar.Get();
  if (eatBar && IsShowing(eatButton) && isEatButtonPressed && eatBar->fillAmount() < 1.f) {
    eatBar->SetFillAmount(eatBar->fillAmount() + kEatRate * t);
    if (eatBar->fillAmount() >= 1.f) {
      if (auto* p = SessionPlayer()) p->EatComplete(true, nullptr, nullptr);
      EnemyEatReleased();
    }
  }
}

// [SECTION] Meters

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
  if (auto* bar = hungerSlider.Get()) bar->DecrementSliderValue(bar->CurrentValue() / 2.f);
}

void UIController::DepleteWater() {
  if (auto* bar = waterSlider.Get()) bar->DecrementSliderValue(bar->CurrentValue() / 2.f);
}

bool UIController::DepleteStaminaBar() {
  auto* stamina = gameMenuStaminaSlider.Get();
  if (!stamina) return false;
  stamina->SetFillAmount(stamina->fillAmount() - kStaminaSpendRate * engine::Time::deltaTime());
  return stamina->fillAmount() > 0.f;
}

// [SECTION] Context buttons and layers

void UIController::ShowDrinkButton(bool show) {
  if (!drinkButton) return;
  Show(drinkButton, show);
  if (!show) DrinkButtonReleased();
}

void UIController::ShowEatButton(bool show) {
  if (!eatButton) return;
  if (show) {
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

void UIController::EatButtonPressed() {
  if (auto* sounds = Sounds()) sounds->PlayEatSound();
  if (auto* p = SessionPlayer()) p->Eat(true);
}

void UIController::EnemyEatPressed() {
  isEatButtonPressed = true;
  if (auto* p = SessionPlayer()) {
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
    p->SetEatingEnemyBeEaten(true);
  }
}

void UIController::PickUpPressed() {
  Show(eatButton, false);
  Show(pickUpButton, false);
  Show(dropButton, true);
  if (auto* p = SessionPlayer()) p->PickedUpFood();
}

void UIController::DropDownPressed() {
  Show(dropButton, false);
  if (auto* p = SessionPlayer()) p->DroppedFood();
}

// [SECTION] Magic buttons

void UIController::InvincibilityPressed() {
  VelPlayer* p = SessionPlayer();
  if (p && p->isInvincible) return;
  Controller::UpdateInvincibilites(-1);
  if (p) p->ApplyInvincibility();
  UpdateGameUI();
}

void UIController::IceBallPressed() {
  Controller::UpdateIceBalls(-1);
  if (auto* p = SessionPlayer()) p->ThrowIceBall();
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

void UIController::UpdateGameUI() {
  Show(invincibilityButton, Controller::GetInvincibilites() > 0);
  Show(iceBallButton, Controller::GetIceBalls() > 0);
  Show(fireballButton, Controller::GetFireballs() > 0);
  Show(lighteningButton, Controller::GetLightenings() > 0);
}

// [SECTION] Read-outs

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

// [SECTION] Labels

void UIController::SetMessageText(std::string_view text) {
  auto* label = msgText.Get();
  if (!label || label->text == text) return;
  engine::Ref<engine::Text> target = label;
  std::string next(text);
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

}  // namespace game
