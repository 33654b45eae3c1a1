#pragma once

#include <filesystem>
#include <string>

namespace app {

/// What a session reads from the data folder when it starts (the progress store and the
/// remote settings file), kept beside a recording: a session replays exactly only from the
/// progress it started with, and a replay must not spend the player's own points. A recording
/// FILE keeps its snapshot in the folder FILE.data.
class ProgressSnapshot {
 public:
  static std::filesystem::path PathFor(const std::string& recording);

  /// Copies the data folder's start-up files to `snapshot`, replacing the start files there;
  /// anything else in that folder is left alone. A folder without them (a first run) gives an
  /// empty snapshot. False with `error`.
  static bool Save(const std::filesystem::path& dataDir, const std::filesystem::path& snapshot,
                   std::string& error);
  /// Makes `dataDir` hold the snapshot's start files and no others; none when there is no
  /// snapshot. False with `error`.
  static bool Restore(const std::filesystem::path& snapshot, const std::filesystem::path& dataDir,
                      std::string& error);
};

}  // namespace app
