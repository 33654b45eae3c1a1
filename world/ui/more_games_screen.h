#pragma once

#include "game/services/more_games_downloader.h"

namespace engine {
class Transform;
}

namespace game {
class MoreGamesPage;
}

namespace world {

/// The application's own promotion list, seeded on the first run (no icons: its buttons are
/// plain until a downloaded list brings them).
game::MoreGamesDownloader::Bundled BundledMoreGames();

/// The "More games" page under `canvasRoot`, hidden until shown: a grid of app buttons and a
/// close button.
game::MoreGamesPage& BuildMoreGamesScreen(engine::Transform& canvasRoot);

}  // namespace world
