#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/event.h"
#include "game/services/more_games_data.h"

namespace engine {
class HttpClient;
}

namespace game {

/// Keeps the list of the maker's other apps, and one icon per app, in the data folder: seeded
/// from the application's own list on the first run, replaced by a newer one from the address
/// in the remote settings when their version is above the local one. Everything that arrives
/// from outside is checked before it names a file or a link, and a new list replaces the old
/// only once it and all its icons arrived whole; a failed or refused download changes nothing,
/// so the next start tries again. Single instance on the object "MoreGamesDownloader", kept
/// across scene loads.
class MoreGamesDownloader : public engine::Behaviour {
 public:
  static constexpr std::string_view kObjectName = "MoreGamesDownloader";
  static constexpr std::string_view kListFileName = "MoreGames.plist";
  static constexpr std::string_view kIconFolderName = "MoreGames";
  /// Preference: version of the list held locally; 0 when none.
  static constexpr std::string_view kLocalVersionKey = "more_games_local_version";
  /// Remote settings: the list's version, and the list's address (icons sit beside it, in
  /// "MoreGames/<app name>.png").
  static constexpr std::string_view kVersionKey = "moreGamesVersion";
  static constexpr std::string_view kListUrlKey = "moreGamesListUrl";
  static constexpr size_t kMaxListBytes = 256 * 1024;
  static constexpr size_t kMaxIconBytes = 512 * 1024;
  static constexpr size_t kMaxApps = 50;

  /// The application's own list and icons (PNG bytes by app name).
  struct Bundled {
    std::string list;
    std::vector<std::pair<std::string, std::string>> icons;
  };

  /// Once, after the preferences are ready: finds or makes the downloader, seeds a first run,
  /// reads the local list and starts an update when the remote version is newer.
  static MoreGamesDownloader* Init();
  static MoreGamesDownloader* Instance();
  static void SetBundled(Bundled bundled);

  /// The list read last, in display order.
  const std::vector<MoreGamesData>& Data() const { return moreGamesData; }
  bool IsDownloading() const { return downloading_; }
  /// Raised when an update ends: true when the new list is in place.
  engine::Event<bool> onUpdateFinished;

  /// The data folder the files live in; the application's by default.
  std::string folder;
  /// Makes the downloads' client; the libcurl one by default.
  std::function<std::unique_ptr<engine::HttpClient>()> makeClient;

  /// Reads and checks a list. Refuses the whole list (nullopt, with `error`) when any entry has
  /// an unsafe name or an invalid package name, when it is not a property list of the expected
  /// shape, or when it names more than kMaxApps apps.
  static std::optional<std::vector<MoreGamesData>> ParseList(std::string_view text,
                                                             std::string& error);
  /// Letters, digits, space, "_", "." and "-", 1..64 characters, not "." or "..", not starting
  /// with "." or a space: safe as a file name on every platform.
  static bool IsSafeAppName(std::string_view name);
  /// Dot-separated identifiers of letters, digits and "_", each starting with a letter, at least
  /// two of them, at most 255 characters: what a store accepts as a package name.
  static bool IsValidPackageName(std::string_view name);
  /// The local icon file of `appName`; empty for an unsafe name.
  std::string IconPath(std::string_view appName) const;
  std::string ListPath() const;

  /// Compares the remote version with the local one and downloads when newer.
  void CheckForUpdate();

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

  std::vector<MoreGamesData> moreGamesData;

 private:
  void SeedFirstRun();
  void ReadLocalList();
  void StartDownload(const std::string& url, int32_t version);
  void OnListArrived(const std::string& body, const std::string& url, int32_t version);
  void FetchNextIcon();
  void Commit();
  void Fail(const std::string& why);
  void ClearStaging();

  std::unique_ptr<engine::HttpClient> client_;
  bool downloading_ = false;
  // The update under way: the list's text, its apps, where icons come from, what is staged.
  std::string stagedList_;
  std::vector<MoreGamesData> stagedData_;
  std::string iconBaseUrl_;
  size_t nextIcon_ = 0;
  int32_t stagedVersion_ = 0;
};

}  // namespace game
