// UIController: the menus (player panel, upgrades, magic shop, get-points page, settings, popups).

#include <cmath>
#include <optional>
#include <string>
#include <utility>

#include "engine/core/game_object.h"
#include "engine/platform/rewarded_video.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/number_format.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "game/core/controller.h"
#include "game/core/enable_disable_button.h"
#include "game/core/magic_type.h"
#include "game/core/popup.h"
#include "game/core/quality_button.h"
#include "game/core/session_access.h"
#include "game/core/sound_manager.h"
#include "game/core/ui_controller.h"
#include "game/player/vel_player.h"

namespace game {
namespace {

// Fills the menu pages from the values held by Controller and carries out what their controls ask
// for. Handlers change the store first and then redraw whole pages through UpdateMenuUI, so labels
// are not adjusted one at a time. Upgrades and paid magic both go through Controller::Purchase,
// whose result decides between a redraw and the low-currency popup. Volumes run the other way:
// moving a slider only marks it, and PersistSoundValues later stores the marked ones. Popup and
// video callbacks keep a ref to the controller and look it up again when they run.
constexpr const char* kGameTitle = "Stripeveld";
constexpr float kFreeItemsX = -190.f;

void SetText(const engine::Ref<engine::Text>& label, std::string text) {
  if (auto* l = label.Get()) l->text = std::move(text);
}

std::string Ap(int32_t value) { return std::to_string(value) + " AP"; }

// Cuts the fraction off instead of rounding, so 0.999 reads "99 %" and "100 %" appears only at
// full volume.
std::string Percent(float value) {
  return std::to_string(static_cast<int>(std::trunc(value * 100.f))) + " %";
}

/// The parent of a label is the control it belongs to (the buy button around a price).
void ShowParent(const engine::Ref<engine::Text>& label, bool show) {
  auto* l = label.Get();
  if (!l) return;
  // A label at the root has no parent and is left alone.
  if (engine::Transform* parent = l->transform().parent()) parent->gameObject().SetActive(show);
}

void SetUpgrade(const engine::Ref<engine::Image>& bar, const engine::Ref<engine::Text>& price,
                int32_t points, int32_t nextPrice) {
  const float fill = static_cast<float>(points) / 10.f;
  if (auto* b = bar.Get()) b->SetFillAmount(fill);
  SetText(price, Ap(nextPrice));
  ShowParent(price, fill < 1.f);
}

void SetCharges(const engine::Ref<engine::Text>& label, int32_t count) {
  // At zero the old number stays in the label, which does not matter because its parent is hidden
  // on the next line.
  if (count > 0) SetText(label, std::to_string(count));
  ShowParent(label, count > 0);
}

void EnableIfCrafted(const engine::Ref<EnableDisableButton>& button, MagicType type) {
  if (auto* b = button.Get()) b->Enable(Controller::IsMagicCrafted(type));
}

// Changes only a to z and leaves other bytes alone, so the result does not depend on the locale.
std::string Upper(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

}  // namespace

void UIController::Start() { UpdateMenuUI(); }

void UIController::UpdateMenuUI() {
  UpdatePlayerUI();
  UpdateUpgradesUI();
  UpdateSettingsUI();
  UpdateGetAPUI();
}

void UIController::UpdatePlayerUI() {
  // Set silently, so loading the stored name is not reported as an edit by the player.
  if (auto* field = nameField.Get()) field->SetTextWithoutNotify(Controller::GetUserName());
  SetText(levelText, std::to_string(Controller::GetLevel()));
  const std::string balance = engine::FormatThousands(Controller::GetCurrency());
  for (const engine::Ref<engine::Text>& label : adventurePointsText) SetText(label, balance);
  SetText(designAdventurePointsText, "POINTS: " + balance);
  if (auto* reset = meResetBossesButton.Get()) {
    // The reset control appears only when all three groups are beaten; one group left hides it.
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

  SetText(invincibilityButtonText, Ap(kInvincibilityPrice));
  SetText(iceBallButtonText, Ap(kIceBallPrice));
  SetText(fireballButtonText, Ap(kFireballPrice));
  SetText(lighteningButtonText, Ap(kLighteningPrice));
  SetText(freeVideoBonusPointsText, Ap(Controller::GetRewardVideoValue()));

  SetCharges(currentInvincibilitiesText, Controller::GetInvincibilites());
  SetCharges(currentIceBallsText, Controller::GetIceBalls());
  SetCharges(currentFireballsText, Controller::GetFireballs());
  SetCharges(currentLighteningBoltsText, Controller::GetLightenings());

  // Being crafted decides whether a shop button is enabled; balance and charges play no part here.
  EnableIfCrafted(menuInvincibilityButton, MagicType::kInvincibility);
  EnableIfCrafted(menuIceBallButton, MagicType::kIceBall);
  EnableIfCrafted(menuFireballButton, MagicType::kFireball);
  EnableIfCrafted(menuLighteningButton, MagicType::kLightening);

  // Purchases end in this redraw, so this is where an upgrade reaches the damage of a cat already
  // in play.
  if (auto* p = SessionPlayer()) p->UpdateDamageValue();
}

void UIController::UpdateSettingsUI() {
  if (auto* quality = qualityButton.Get()) quality->SetQualityLevel();
  // Silently: loading the stored volumes is not a change the player made.
  if (auto* slider = musicSlider.Get()) {
    slider->SetValueWithoutNotify(Controller::GetMusicValue());
    // Read back from the slider, so the label agrees with what the control really holds.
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
    // Only x changes, and to a fixed position instead of by an offset, so repeated redraws do not
    // make the block drift.
    p.x = kFreeItemsX;
    free->transform().SetLocalPosition(p);
  }
}

// A true result means the price is already paid; the caller hands over the goods itself, as no
// grant is passed.
bool UIController::CanPurchase(int32_t price) { return Controller::Purchase(price, nullptr); }

void UIController::ShowPopup(std::string_view text, std::function<void()> callback) {
  // Without a popup the callback is dropped, not run, so nothing essential should depend on it.
  if (auto* p = popup.Get()) p->Init(text, std::move(callback));
}

void UIController::HidePopup() {
  if (auto* p = popup.Get()) p->Hide();
}

void UIController::OnEndEditName(const std::string& name) {
  if (!name.empty()) Controller::SetUserName(name);
}

void UIController::ShowLowCurrencyPopup() {
  engine::Ref<UIController> self = this;
  ShowPopup("Not enough Adventure\nPoints to purchase this item.", [self] {
    if (auto* ui = self.Get()) ui->HidePopup();
  });
}

// The raise is handed to Purchase instead of being called here, which ties it to a successful
// payment. The price was read by the caller beforehand, so it is the one for the current points.
void UIController::Upgrade(int32_t price, void (*raise)()) {
  if (!Controller::Purchase(price, raise)) {
    ShowLowCurrencyPopup();
    return;
  }
  // Comes after the raise, so the bar shows the new point and the label the next price.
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

// Both routes run the same grant and differ only in payment: two ice balls cost 2000 when bought
// and nothing when forced. A failed payment leaves before any redraw or sound.
void UIController::PurchaseMagic(int32_t price, int32_t charges, void (*add)(int32_t),
                                 bool isForced) {
  const auto grant = [add, charges] { add(charges); };
  if (isForced) {
    grant();
  } else if (!Controller::Purchase(price, grant)) {
    ShowLowCurrencyPopup();
    return;
  }
  // A free grant refreshes the HUD, where the button may have been hidden at zero charges; a paid
  // one refreshes the balance and counts in the menus.
  if (isForced) {
    UpdateGameUI();
  } else {
    UpdateMenuUI();
  }
  if (auto* sounds = Sounds()) sounds->PlayUpgradeSound();
}

void UIController::PurchaseInvicibility(bool isForced) {
  // The second argument is the number of charges per purchase: one here, two for ice balls, three
  // for fireballs and lightening.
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

void UIController::ShowRewardedVideo() {
  engine::Ref<UIController> self = this;
  auto hide = [self] {
    if (auto* ui = self.Get()) ui->HidePopup();
  };
  // Checked before asking, so the player is not offered a video that cannot start.
  if (!engine::ActiveRewardedVideo().IsReady()) {
    ShowPopup("No Video Available\nTry Again Later.", hide);
    return;
  }
  auto* confirm = twoButtonPopup.Get();
  if (!confirm) return;
  confirm->Show("Are you sure you want to watch a video ad?", "No", "Yes", [self, hide] {
    engine::ActiveRewardedVideo().Show([self, hide](bool /*completed*/, bool rewardAllowed) {
      auto* ui = self.Get();
      // The reward flag alone decides; whether the video completed is not looked at.
      if (!ui || !rewardAllowed) return;
      // Read once, so the points added, the popup and the HUD call all use the same amount.
      const int32_t reward = Controller::GetRewardVideoValue();
      Controller::UpdateCurrency(reward);
      ui->ShowPopup("Video Complete.\nYou earned " + std::to_string(reward) + ".", hide);
      // These redraws have to follow UpdateCurrency, because they read the store again.
      ui->UpdateMenuUI();
      ui->UpdateGameplayLevel();
      ui->UpdateGameplayCurrencyText(reward);
    });
  });
}

void UIController::MusicValueChanged() {
  auto* slider = musicSlider.Get();
  if (!slider) return;
  // Marks the slider as differing from the store. UpdateSettingsUI loads values silently so that
  // it does not set this mark.
  musicMoved_ = true;
  SetText(musicText, Percent(slider->value()));
  if (auto* sounds = Sounds()) sounds->AdjustBackgroundVolume(slider->value());
}

void UIController::SFXValueChanged() {
  auto* slider = sfxSlider.Get();
  if (!slider) return;
  sfxMoved_ = true;
  // Only the label follows the slider here; the sound manager hears of the new level through
  // PersistSoundValues.
  SetText(sfxText, Percent(slider->value()));
}

void UIController::PersistSoundValues() {
  // Only a slider someone moved is stored: one the menu has not loaded yet holds its default,
  // not the player's volume.
  auto moved = [](bool& flag, const engine::Ref<engine::Slider>& slider) -> std::optional<float> {
    // Reads and clears the mark in one step, so a second call with no movement in between stores
    // nothing.
    const bool was = std::exchange(flag, false);
    const auto* s = slider.Get();
    return was && s ? std::optional<float>(s->value()) : std::nullopt;
  };
  // An empty optional stands for a volume to leave alone: with only music moved to 0.4, this
  // passes 0.4 and nothing.
  Controller::SetVolumes(moved(musicMoved_, musicSlider), moved(sfxMoved_, sfxSlider));
  // Follows the store so that the sound manager applies the volumes just saved; it runs even when
  // no slider had moved.
  if (auto* sounds = Sounds()) sounds->ApplyVolume();
}

}  // namespace game
