#pragma once

#include <string>
#include <string_view>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace game {

/// One promoted app on the "More games" page: its name, its icon from the local icon file, and
/// a click that opens its store page. Sits on the object of its button.
class AppButton : public engine::Behaviour {
 public:
  /// A button with an icon file shows the file itself: its sprite is this and the file's path.
  /// Without one the button is a plain box.
  static constexpr std::string_view kIconSprite = "file:";
  static constexpr std::string_view kStorePagePrefix =
      "https://play.google.com/store/apps/details?id=";

  engine::Ref<engine::Text> appNameText;
  engine::Ref<engine::Image> iconImage;  // the button's own image when not set

  /// The icon is read from the downloader's local icon file of `appName`; a missing or broken
  /// one leaves a plain button. A package name that is not a valid one gives no link.
  void Init(std::string_view appName, std::string_view appleId, std::string_view googlePackageName,
            std::string_view amazonPackageName);
  /// The store page a click opens; empty when there is none.
  const std::string& storeLink() const { return storeLink_; }
  /// The icon file shown; empty for a plain button.
  const std::string& iconPath() const { return iconPath_; }

 private:
  void Clicked();
  std::string storeLink_;
  std::string iconPath_;
  bool subscribed_ = false;
};

}  // namespace game
