/*
 * Shows message boxes by activating their object and hides them by deactivating it, keeping the
 * buttons' answers as callbacks. Init, or Show for the two-button box, stores the callbacks before
 * the box appears, and the button handlers run them later. The OK callback is static, while the
 * yes, no and positive callbacks belong to one box each.
 */
#include "game/core/popup.h"

#include <string>
#include <utility>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/ui/text.h"
#include "game/core/game_controller.h"
#include "game/core/sound_manager.h"

namespace game {
namespace {

// Registers a reset during static initialization, so that a process state reset also drops the
// shared callback and whatever it captured.
const bool okCallbackReset = [] {
  engine::ProcessState::Register([] { Popup::OkButtonCallback = nullptr; });
  return true;
}();

void PlayButtonSound() {
  if (auto* gc = GameController::SharedController()) {
    if (auto* sounds = gc->soundManager.Get()) sounds->PlayButtonClickSound();
  }
}

void SetLabel(const engine::Ref<engine::Text>& label, std::string_view text) {
  if (auto* l = label.Get()) l->text = std::string(text);
}

}  // namespace

void Popup::Show(std::string_view text) {
  (void)okCallbackReset;
  SetLabel(messageLabel, text);
  gameObject().SetActive(true);
}

void Popup::Hide() { gameObject().SetActive(false); }

void Popup::Init(std::string_view text, std::function<void()> okCallback) {
  OkButtonCallback = std::move(okCallback);
  Show(text);
}

void Popup::Init(std::string_view text, std::function<void()> yesAction,
                 std::function<void()> noAction) {
  YesButtonCallback = std::move(yesAction);
  NoButtonCallback = std::move(noAction);
  Show(text);
}

void Popup::OkButtonClicked() {
  // A copy: the callback may show another popup, which replaces the shared one.
  if (std::function<void()> ok = OkButtonCallback) ok();
  // OK does not hide the box, unlike yes and no; closing it is left to the callback.
  PlayButtonSound();
}

void Popup::YesButtonClicked() {
  // The copy keeps the function alive while it runs, even if it calls Init on this popup and so
  // replaces the member.
  if (std::function<void()> yes = YesButtonCallback) yes();
  PlayButtonSound();
  Hide();
}

void Popup::NoButtonClicked() {
  if (std::function<void()> no = NoButtonCallback) no();
  PlayButtonSound();
  Hide();
}

// An inactive parent also makes this false, even if the popup's own object is switched on.
bool Popup::IsPopupActive() const { return gameObject().activeInHierarchy(); }

void TwoButtonPopup::Show(std::string_view message, std::string_view negativeText,
                          std::string_view positiveText, std::function<void()> positiveCallback) {
  SetLabel(messageText, message);
  SetLabel(negativeButtonText, negativeText);
  SetLabel(positiveButtonText, positiveText);
  PositiveCallback = std::move(positiveCallback);
  gameObject().SetActive(true);
}

void TwoButtonPopup::OnPositivePressed() {
  // Taken out before the call, so a second press finds no callback to run. A moved-from
  // std::function has no specified content, hence the explicit null.
  std::function<void()> callback = std::move(PositiveCallback);
  PositiveCallback = nullptr;
  if (callback) callback();
  gameObject().SetActive(false);
}

void TwoButtonPopup::OnNegativePressed() { gameObject().SetActive(false); }

void TwoButtonPopup::OnDestroy() { PositiveCallback = nullptr; }

}  // namespace game
