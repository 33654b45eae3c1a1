#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/behaviour.h"

namespace game {

/// Shares a picture with a message through the platform's share facility. On the desktop the
/// picture is saved as "sharingImage.png" in the data folder, the message goes on the clipboard
/// and a popup says where the picture is. Where the platform cannot share, completion (false)
/// is reported at once, so nothing waits for a share sheet that never comes. The first instance
/// is the shared one.
class ShareController : public engine::Behaviour {
 public:
  static constexpr std::string_view kImageFileName = "sharingImage.png";

  /// Called once per ShowView with whether the share went through.
  std::function<void(bool)> SharingCompleteCallback;

  static ShareController* SharedController();

  /// `bytes` is a PNG picture; `width` and `height` only describe it.
  void ShowView(std::string_view message, std::string_view bytes, int32_t width, int32_t height);
  /// The native side's answer: "true" when the share was completed.
  void SharingComplete(std::string_view sharingDone);
  /// Where the last picture was saved; empty before the first.
  const std::string& imagePath() const { return imagePath_; }

  void Awake() override;
  void OnDestroy() override;

 private:
  void Report(bool shared);
  std::string imagePath_;
};

}  // namespace game
