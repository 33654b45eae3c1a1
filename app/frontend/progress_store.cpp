/*
 * Names the progress database's path in one place, so code asking where it lies and code opening
 * it agree.
 */
#include "app/frontend/progress_store.h"

#include "engine/platform/application.h"
#include "engine/prefs/sqlite_store.h"

namespace app {

std::filesystem::path ProgressStorePath() {
  return std::filesystem::path(engine::Application::persistentDataPath()) / "prefs.db";
}

std::unique_ptr<engine::SqlitePreferenceStore> OpenProgressStore() {
  return engine::SqlitePreferenceStore::Open(ProgressStorePath());
}

}  // namespace app
