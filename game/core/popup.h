#pragma once

#include <functional>
#include <string_view>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"

namespace engine {
class Text;
}

namespace game {

/// A message box: one OK button, or a yes and a no button. The OK callback is one for the whole
/// process, so whichever popup was shown last decides what OK does.
class Popup : public engine::Behaviour {
 public:
  engine::Ref<engine::Text> messageLabel;
  /// Shared by every popup; replaced by each single-button Init.
  static inline std::function<void()> OkButtonCallback;
  std::function<void()> YesButtonCallback;
  std::function<void()> NoButtonCallback;

  void Init(std::string_view text, std::function<void()> okCallback);
  void Init(std::string_view text, std::function<void()> yesAction, std::function<void()> noAction);
  void OkButtonClicked();
  void YesButtonClicked();
  void NoButtonClicked();
  bool IsPopupActive() const;
  void Hide();

 private:
  void Show(std::string_view text);
};

/// A confirmation box with a negative and a positive button.
class TwoButtonPopup : public engine::Behaviour {
 public:
  engine::Ref<engine::Text> messageText;
  engine::Ref<engine::Text> negativeButtonText;
  engine::Ref<engine::Text> positiveButtonText;
  std::function<void()> PositiveCallback;

  void Show(std::string_view message, std::string_view negativeText, std::string_view positiveText,
            std::function<void()> positiveCallback);
  void OnPositivePressed();
  /// Hides; the callback stays until the next Show replaces it.
  void OnNegativePressed();
  void OnDestroy() override;
};

}  // namespace game
