/*
 * Turns one app record into a working button with a label, icon and store link. Init drops the
 * former link and icon before setting new ones, so it can be called again for another app. Clicked
 * opens the link the last Init left.
 */
#include "game/services/app_button.h"

#include <filesystem>
#include <fstream>
#include <system_error>

#include "engine/core/game_object.h"
#include "engine/platform/application.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/services/more_games_downloader.h"

namespace game {
namespace {

/// A PNG file no larger than an icon may be.
bool IsIconFile(const std::string& path) {
  std::error_code ec;
  const auto size = std::filesystem::file_size(path, ec);
  // The size is tested before the file is opened, so a file shorter than the 8-byte signature or
  // above the icon limit is not read.
  if (ec || size < 8 || size > MoreGamesDownloader::kMaxIconBytes) return false;
  std::ifstream in(path, std::ios::binary);
  char head[8] = {};
  in.read(head, 8);
  return in && std::string_view(head, 8) == std::string_view("\x89PNG\r\n\x1a\n", 8);
}

}  // namespace

void AppButton::Init(std::string_view appName, std::string_view /*appleId*/,
                     std::string_view googlePackageName, std::string_view /*amazonPackageName*/) {
  if (auto* label = appNameText.Get()) label->text = std::string(appName);
  storeLink_.clear();
  if (MoreGamesDownloader::IsValidPackageName(googlePackageName)) {
    storeLink_ = std::string(kStorePagePrefix) + std::string(googlePackageName);
  }
  iconPath_.clear();
  const MoreGamesDownloader* downloader = MoreGamesDownloader::Instance();
  if (downloader) {
    const std::string path = downloader->IconPath(appName);
    if (!path.empty() && IsIconFile(path)) iconPath_ = path;
  }
  engine::Image* image = iconImage.Get();
  if (!image) image = gameObject().GetComponent<engine::Image>();
  if (image)
    image->sprite = iconPath_.empty() ? std::string() : std::string(kIconSprite) + iconPath_;
  auto* button = gameObject().GetComponent<engine::Button>();
  // Init may run more than once; a second handler would open the store page twice for one click.
  if (button && !subscribed_) {
    button->onClick.Add([this] { Clicked(); }, this);
    subscribed_ = true;
  }
  if (button) button->interactable = !storeLink_.empty();
}

void AppButton::Clicked() {
  if (!storeLink_.empty()) engine::Application::OpenURL(storeLink_);
}

}  // namespace game
