/*
 * Fills the page with one button per app from the downloader's current list when it is enabled.
 */
#include "game/services/more_games_page.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "game/services/app_button.h"
#include "game/services/more_games_downloader.h"

namespace game {

void MoreGamesPage::Hide() { gameObject().SetActive(false); }

void MoreGamesPage::OnEnable() {
  engine::Transform* parent = buttonsParent.Get();
  // Existing children mean the page was filled before, so showing it again adds no second set. A
  // page left empty tries again at the next enable.
  if (!parent || parent->childCount() > 0 || !appButtonTemplate) return;
  const MoreGamesDownloader* downloader = MoreGamesDownloader::Instance();
  if (!downloader) return;
  int index = 0;
  for (const MoreGamesData& app : downloader->Data()) {
    AppButton& button = appButtonTemplate(*parent, index++);
    button.transform().SetLocalScale({1.f, 1.f, 1.f});
    button.Init(app.appName, app.appleId, app.googlePlayPackageName, app.amazonPackageName);
  }
}

}  // namespace game
