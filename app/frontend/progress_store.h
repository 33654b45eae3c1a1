#pragma once

#include <filesystem>
#include <memory>

namespace engine {
class SqlitePreferenceStore;
}

namespace app {

/// Where the player's progress is kept: prefs.db in the data folder.
std::filesystem::path ProgressStorePath();

/// Opens (or, when damaged, sets aside and recreates) the player's progress store.
std::unique_ptr<engine::SqlitePreferenceStore> OpenProgressStore();

}  // namespace app
