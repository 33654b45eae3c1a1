// UIController: the in-game HUD.
//
// Index of this file:
// [SECTION] Creation and the survival model shown
// [SECTION] Meters
// [SECTION] Context buttons and layers
// [SECTION] Magic buttons
// [SECTION] Read-outs
// [SECTION] Labels

#include <memory>
#include <string>

#include "engine/core/game_object.h"
#include "engine/time/time.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/tween.h"
#include "game/core/controller.h"
#include "game/core/session_access.h"
#include "game/core/sound_manager.h"
#include "game/core/ui_controller.h"
#include "game/core/vel_slider.h"
#include "game/player/player_actions.h"
#include "game/player/survival_meters.h"
#include "game/player/vel_player.h"

namespace game {
namespace {

// Turns button presses and session calls into changes on the shown SurvivalMeters, the session's
// cat, the sounds and the stored magic charges. Awake, or an earlier ShowSurvival, has to set
// meters_ before the meter and eat or drink methods run, because they use it without a check.
// Widgets are looked up through their refs and skipped when absent. The thrown casts keep one
// order: check that the cat can release, spend the charge, cast, then refresh which magic buttons
// show.
constexpr float kMessageFadeOut = 0.01f;  // seconds
constexpr float kMessageFadeIn = 0.5f;    // seconds

// Switches the object that carries the button, so whatever hangs under it goes too; an empty ref
// does nothing.
void Show(const engine::Ref<engine::Button>& button, bool show) {
  if (auto* b = button.Get()) b->gameObject().SetActive(show);
}

// Looks at the whole hierarchy: a button that is itself active still counts as not showing while a
// layer above it is off.
bool IsShowing(const engine::Ref<engine::Button>& button) {
  auto* b = button.Get();
  return b && b->gameObject().activeInHierarchy();
}

}  // namespace

// [SECTION] Creation and the survival model shown

void UIController::Awake() {
  Controller::Init();
  if (auto* t = helpText.Get()) t->text = "";
  if (auto* t = msgText.Get()) t->text = "";
  // A set handed over before Awake is kept; otherwise a fresh one is made so that meters_ is never
  // null afterwards.
  if (!meters_) ShowSurvival(std::make_shared<SurvivalMeters>());
  // Hidden with the plain helper, because ShowDrinkButton(false) would also run a drink release on
  // the sounds and the cat.
  Show(drinkButton, false);
  Show(eatButton, false);
  Show(dropButton, false);
  Show(pickUpButton, false);
  Show(callButton, false);
  if (auto* panel = chatPanel.Get()) panel->SetActive(false);
}

void UIController::ShowSurvival(std::shared_ptr<SurvivalMeters> meters) {
  if (!meters) return;
  // Has to come before meters_ is replaced, since the subscription belongs to the old set. That
  // set may live on with other owners and would keep calling RedrawBars.
  if (metersChanged_) meters_->onChanged.Remove(metersChanged_);
  meters_ = std::move(meters);
  // Owned by this controller, so the subscription goes with it.
  metersChanged_ = meters_->onChanged.Add([this] { RedrawBars(); }, this);
  // Each bar gets the owning pointer together with the address of one meter inside the set, as
  // that address is valid only while the set lives.
  if (auto* bar = healthSlider.Get()) bar->Show({meters_, &meters_->health});
  if (auto* bar = waterSlider.Get()) bar->Show({meters_, &meters_->water});
  if (auto* bar = hungerSlider.Get()) bar->Show({meters_, &meters_->hunger});
  // Draws the new set's stamina and eat progress now instead of waiting for its next change.
  RedrawBars();
}

void UIController::RedrawBars() {
  if (auto* bar = gameMenuStaminaSlider.Get()) bar->SetFillAmount(meters_->stamina());
  if (auto* bar = eatProgressBar.Get()) bar->SetFillAmount(meters_->eatProgress());
}

// The bar only has to be assigned, its fill does not matter; the visible eat button is what
// signals the kill.
bool UIController::IsKillInReach() const { return eatProgressBar && IsShowing(eatButton); }

// [SECTION] Meters

void UIController::InitializeHealth(float health) { meters_->health.Init(health); }

void UIController::ReduceHealth(float dec) { meters_->health.Decrement(dec); }

void UIController::RefillHealth() { meters_->health.Refill(); }

void UIController::RefillWater() { meters_->water.Refill(); }

void UIController::RefillHunger() { meters_->hunger.Refill(); }

// Takes half of what is left, not half of a full meter: at 0.8 it removes 0.4, and a second call
// at 0.4 removes 0.2.
void UIController::DepleteHunger() { meters_->hunger.Decrement(meters_->hunger.value() / 2.f); }

void UIController::DepleteWater() { meters_->water.Decrement(meters_->water.value() / 2.f); }

// Charges the length of the current frame, so the cost follows seconds and not frame rate; a
// second call in the same frame would charge it again.
bool UIController::DepleteStaminaBar() { return meters_->SpendStamina(engine::Time::deltaTime()); }

// [SECTION] Context buttons and layers

void UIController::ShowDrinkButton(bool show) {
  if (!drinkButton) return;
  Show(drinkButton, show);
  // Hiding counts as letting go. A button that vanishes while held may never report its release,
  // and the drinking flag, the sound and the cat's action would carry on.
  if (!show) DrinkButtonReleased();
}

void UIController::ShowEatButton(bool show) {
  if (!eatButton) return;
  // Runs on every show call, even when the button is already up, so a caller repeating it each
  // frame would keep progress from building up.
  if (show) meters_->ResetEatProgress();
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
  meters_->isDrinking = true;
  if (auto* sounds = Sounds()) sounds->PlayDrinkSound();
  // The cat uses the same call for a kill: false here, true in EnemyEatPressed.
  if (auto* p = SessionPlayer()) p->StartDrink(false);
}

// Can run without a press before it, through ShowDrinkButton(false), so it clears the state
// unconditionally.
void UIController::DrinkButtonReleased() {
  isDrinkButtonPressed = false;
  meters_->isDrinking = false;
  if (auto* sounds = Sounds()) sounds->StopDrinkSound();
  if (auto* p = SessionPlayer()) p->EndDrink();
}

// A single action with no held state; holding on a kill goes through EnemyEatPressed and
// EnemyEatReleased instead.
void UIController::EatButtonPressed() {
  if (auto* sounds = Sounds()) sounds->PlayEatSound();
  if (auto* p = SessionPlayer()) p->Eat(true);
}

void UIController::EnemyEatPressed() {
  isEatButtonPressed = true;
  meters_->isEating = true;
  if (auto* p = SessionPlayer()) {
    p->StartDrink(true);
    p->CheckForOwnershipForOnlineGame();
    // Stays false for the length of the hold; EnemyEatReleased sets it back to true.
    p->SetEatingEnemyBeEaten(false);
  }
}

void UIController::EnemyEatReleased() {
  isEatButtonPressed = false;
  meters_->ReleaseEat();
  if (auto* p = SessionPlayer()) {
    p->EndDrink();
    p->SetEatingEnemyBeEaten(true);
  }
}

// Swaps the controls to the carrying state, even when there is no cat to tell. DropDownPressed
// hides only the drop button, so eat and pick-up come back when their own show methods are called.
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
  // Refused before the charge is taken, so pressing again during the effect costs nothing.
  if (p && p->isInvincible) return;
  Controller::UpdateInvincibilites(-1);
  if (p) p->ApplyInvincibility();
  UpdateGameUI();
}

namespace {

/// The cat that a thrown cast pressed now would really release from: alive, with its action
/// code, and not still waiting to release the last one (a second press then would spend a
/// charge for nothing). Otherwise the press is refused and no charge is spent.
VelPlayer* ThrowingCat() {
  VelPlayer* p = SessionPlayer();
  if (!p || p->State() == Constants::kPlayerDead) return nullptr;
  const auto* actions = p->GetComponent<PlayerActions>();
  return actions && !actions->IsThrowPending() ? p : nullptr;
}

}  // namespace

void UIController::IceBallPressed() {
  VelPlayer* p = ThrowingCat();
  if (!p) return;
  Controller::UpdateIceBalls(-1);
  p->ThrowIceBall();
  UpdateGameUI();
}

void UIController::FireballPressed() {
  VelPlayer* p = ThrowingCat();
  if (!p) return;
  Controller::UpdateFireballs(-1);
  p->ThrowFireball();
  UpdateGameUI();
}

void UIController::LighteningPressed() {
  // The bolt shares the guard of the thrown casts, so it too is refused while an earlier throw is
  // still waiting to release.
  VelPlayer* p = ThrowingCat();
  if (!p) return;
  Controller::UpdateLightenings(-1);
  p->ApplyThunderbolt();
  UpdateGameUI();
}

// Reads the stored counts, so call it after a count changes: going from 1 to 0 is what hides a
// button.
void UIController::UpdateGameUI() {
  Show(invincibilityButton, Controller::GetInvincibilites() > 0);
  Show(iceBallButton, Controller::GetIceBalls() > 0);
  Show(fireballButton, Controller::GetFireballs() > 0);
  Show(lighteningButton, Controller::GetLightenings() > 0);
}

// [SECTION] Read-outs

void UIController::UpdateGameplayCurrencyText(int32_t /*collected*/) {
  // The level read-out runs on the total, not on the balance from GetCurrency that the menus show.
  const int32_t total = Controller::GetTotalCurrency();
  const int32_t level = Controller::GetLevel();
  const int32_t step = Controller::kLevelIncrementScore;
  if (auto* label = currencyText.Get()) {
    label->text = std::to_string(total) + "/" + std::to_string(level * step);
  }
  if (auto* bar = levelProgressSlider.Get()) {
    // Progress within the current level. If the step were 1000, level 3 with a total of 2400 would
    // read "2400/3000" and fill (2400 - 2000) / 1000 = 0.4. The casts keep the division from being
    // an integer one.
    bar->SetFillAmount(static_cast<float>(total - (level - 1) * step) / static_cast<float>(step));
  }
}

void UIController::UpdateGameplayLevel() {
  const std::string level = std::to_string(Controller::GetLevel());
  for (const engine::Ref<engine::Text>& label : levelTextsGameplay) {
    if (auto* l = label.Get()) l->text = level;
  }
}

// Online this also puts the label back to zero, so it belongs at the start of a session; offline
// the label is just hidden.
void UIController::SetupScoreText() {
  auto* label = scoreText.Get();
  if (!label) return;
  const bool online = IsOnline();
  if (online) label->text = "Score: 0";
  label->gameObject().SetActive(online);
}

void UIController::UpdateScore(int32_t score) {
  if (auto* label = scoreText.Get()) label->text = "Score: " + std::to_string(score);
}

void UIController::SetupChatItems(bool isChatAvailable) {
  Show(chatButton, IsOnline() && isChatAvailable);
}

void UIController::OnChatPressed() {
  if (auto* panel = chatPanel.Get()) panel->SetActive(true);
}

// [SECTION] Labels

void UIController::SetMessageText(std::string_view text) {
  auto* label = msgText.Get();
  // Text that is already shown is ignored, so setting the same message again does not restart the
  // fade.
  if (!label || label->text == text) return;
  // The completion runs later, when the label may be gone and the caller's characters no longer
  // valid, so it holds a ref and its own copy of the text.
  engine::Ref<engine::Text> target = label;
  std::string next(text);
  // Stops a fade still running from an earlier message, which would otherwise compete for the same
  // alpha.
  engine::Tween::Kill(*label);
  engine::Tween::Fade(*label, 0.f, kMessageFadeOut).OnComplete([target, next] {
    auto* l = target.Get();
    if (!l) return;
    // The text changes at zero alpha, so the swap itself is not seen; the new message then takes
    // half a second to appear.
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
  // Replaced at once, without the fade that messages get.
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
