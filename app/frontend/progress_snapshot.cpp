#include "app/frontend/progress_snapshot.h"

#include <array>
#include <string_view>
#include <system_error>

namespace app {
namespace {

namespace fs = std::filesystem;

// The store with its write-ahead log (a store another process has open keeps recent writes
// there), and the settings file the remote settings read.
constexpr std::array<std::string_view, 3> kStartFiles{"prefs.db", "prefs.db-wal",
                                                      "remote_settings.txt"};

/// Makes `to` hold exactly the start files `from` has (none when `from` is empty). Nothing else in
/// `to` is touched: it may be a folder the user named.
bool CopyStartFiles(const fs::path& from, const fs::path& to, std::string& error) {
  std::error_code ec;
  // Copying a folder onto itself would first remove what it is to copy.
  if (!from.empty() && fs::equivalent(from, to, ec)) return true;
  ec.clear();
  fs::create_directories(to, ec);
  if (ec) {
    error = to.string() + ": cannot be created (" + ec.message() + ")";
    return false;
  }
  for (const std::string_view name : kStartFiles) {
    const fs::path source = from / name;
    // A start file the source lacks must not linger from an earlier copy.
    fs::remove(to / name, ec);
    if (ec) {
      error = (to / name).string() + ": cannot be replaced (" + ec.message() + ")";
      return false;
    }
    if (from.empty() || !fs::is_regular_file(source, ec)) continue;
    fs::copy_file(source, to / name, fs::copy_options::overwrite_existing, ec);
    if (ec) {
      error = source.string() + ": cannot be copied to " + to.string() + " (" + ec.message() + ")";
      return false;
    }
  }
  return true;
}

}  // namespace

fs::path ProgressSnapshot::PathFor(const std::string& recording) {
  return fs::path(recording + ".data");
}

bool ProgressSnapshot::Save(const fs::path& dataDir, const fs::path& snapshot, std::string& error) {
  return CopyStartFiles(dataDir, snapshot, error);
}

bool ProgressSnapshot::Restore(const fs::path& snapshot, const fs::path& dataDir,
                               std::string& error) {
  std::error_code ec;
  // Without a snapshot the replay starts from no progress: every start file goes.
  const fs::path from = fs::is_directory(snapshot, ec) ? snapshot : fs::path();
  return CopyStartFiles(from, dataDir, error);
}

}  // namespace app
