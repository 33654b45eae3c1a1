#pragma once

#include <filesystem>
#include <memory>

namespace engine {
class SqlitePreferenceStore;
}

namespace app {

/// Where the player's progress is kept: prefs.db in the data folder.
std::filesystem::path ProgressStorePath();

/// Opens the player's progress store: a damaged one is set aside and recreated; one this run
/// cannot write (a full disk, a read-only folder, another copy of the game holding it) is played
/// from what it holds, saving nothing.
std::unique_ptr<engine::SqlitePreferenceStore> OpenProgressStore();

}  // namespace app
