/*
 * Builds a hidden full-screen page of app buttons and supplies the plist that seeds its list.
 * BuildMoreGamesScreen creates the page, its title, grid and close button, then hands the page the
 * grid's transform and a callback that makes one button per index. The page gets no app buttons
 * here; they appear when that callback is run with a parent and an index.
 */
#include "world/ui/more_games_screen.h"

#include <string>

#include "engine/core/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/services/app_button.h"
#include "game/services/more_games_page.h"
#include "world/ui/ui_builders.h"

namespace world {
namespace {

// Also the divisor that turns a button's index into its row, so the offsets in the template must
// suit this count.
constexpr int kColumns = 4;
constexpr engine::Vector2 kAppButton{300.f, 300.f};

constexpr const char* kBundledList = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0">
<dict>
  <key>data</key>
  <array>
    <dict>
      <key>name</key><string>Stripeveld Rivers</string>
      <key>appleId</key><string></string>
      <key>googlePackageName</key><string>com.stripeveld.rivers</string>
      <key>amazonPackageName</key><string>com.stripeveld.rivers</string>
    </dict>
    <dict>
      <key>name</key><string>Stripeveld Skies</string>
      <key>appleId</key><string></string>
      <key>googlePackageName</key><string>com.stripeveld.skies</string>
      <key>amazonPackageName</key><string>com.stripeveld.skies</string>
    </dict>
    <dict>
      <key>name</key><string>Stripeveld Burrows</string>
      <key>appleId</key><string></string>
      <key>googlePackageName</key><string>com.stripeveld.burrows</string>
      <key>amazonPackageName</key><string>com.stripeveld.burrows</string>
    </dict>
  </array>
</dict>
</plist>
)";

}  // namespace

// The braces after the list leave the second member of Bundled empty.
game::MoreGamesDownloader::Bundled BundledMoreGames() { return {kBundledList, {}}; }

game::MoreGamesPage& BuildMoreGamesScreen(engine::Transform& canvasRoot) {
  engine::GameObject& screen = Layer("moreGamesPage", canvasRoot);
  Backdrop(screen, {0.05f, 0.07f, 0.06f, 0.96f});
  auto& page = screen.AddComponent<game::MoreGamesPage>();
  engine::Text& title = Label("moreGamesTitle", screen.transform(), {0.f, -90.f}, {900.f, 90.f}, 56,
                              "More games", kAnchorTop);
  title.fontStyle = engine::FontStyle::kBold;
  engine::GameObject& grid =
      Panel("moreGamesButtons", screen.transform(), {1400.f, 700.f}, {0.f, -20.f});
  // The template takes its parent as an argument, so the page needs this transform to place
  // buttons inside the grid.
  page.buttonsParent = &grid.transform();
  // Captures nothing, so it stays valid after this function returns.
  page.appButtonTemplate = [](engine::Transform& parent, int index) -> game::AppButton& {
    // Cells are 350 units apart, centred on the grid: columns 0 to 3 sit at -525, -175, 175 and
    // 525. Index 5 is column 1, row 1, at (-175, -175).
    const float x = -525.f + 350.f * static_cast<float>(index % kColumns);
    const float y = 175.f - 350.f * static_cast<float>(index / kColumns);
    engine::Button& button =
        MakeButton("appButton" + std::to_string(index), parent, {x, y}, kAppButton);
    // The tint of a plain box; an icon is drawn in its own colours.
    button.gameObject().GetComponent<engine::Image>()->color = {0.3f, 0.36f, 0.33f, 1.f};
    auto& app = button.gameObject().AddComponent<game::AppButton>();
    // The icon goes on the same Image that MakeButton added as the button's box, so no second
    // image is created.
    app.iconImage = button.gameObject().GetComponent<engine::Image>();
    // Centred 185 below the button's centre, which puts the name under the 300-unit box; 340 wide
    // keeps it inside its 350-unit column.
    app.appNameText = &Label("appNameText" + std::to_string(index), button.transform(),
                             {0.f, -185.f}, {340.f, 60.f}, 28);
    return app;
  };
  // Negative offsets lead inward from the top right corner: the button ends 30 units short of the
  // right edge.
  engine::Button& close = MakeButton("moreGamesCloseButton", screen.transform(), {-150.f, -90.f},
                                     {240.f, 90.f}, kAnchorTopRight);
  Label("moreGamesCloseText", close.transform(), {}, {220.f, 80.f}, 32, "Close");
  OnClickCall(close, page, &game::MoreGamesPage::Hide);
  screen.SetActive(false);
  return page;
}

}  // namespace world
