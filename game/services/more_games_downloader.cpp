/*
 * Keeps a list of apps and their icons on disk and replaces both together from a remote copy. Init
 * prepares the folder, loads the local list and may start an update, which runs as a chain of
 * client callbacks: StartDownload, OnListArrived, one FetchNextIcon per app, then Commit. Update
 * polls the client while it exists. New icons collect in a staging folder until Commit renames
 * them into place; an error on the way ends in Fail, which drops the staged state. The
 * downloading_ flag holds this to one update at a time.
 */
#include "game/services/more_games_downloader.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <system_error>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/core/templates.h"
#include "engine/platform/application.h"
#include "engine/platform/http_client.h"
#include "engine/platform/property_list.h"
#include "engine/platform/remote_settings.h"
#include "engine/prefs/preference_store.h"

namespace game {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kClass = "MoreGamesDownloader";
// Both suffixes name siblings of the live files: "MoreGames.new" is being filled, "MoreGames.old"
// holds the replaced icons until Commit ends. As siblings they can be swapped by rename, without
// copying.
constexpr std::string_view kStagingSuffix = ".new";
constexpr std::string_view kOldSuffix = ".old";
constexpr char kPngSignature[] = "\x89PNG\r\n\x1a\n";

// Held outside the class instances, so SetBundled can run before a downloader exists. It has to
// run before Init, whose seeding reads this.
MoreGamesDownloader::Bundled& BundledList() {
  static MoreGamesDownloader::Bundled bundled;
  return bundled;
}

bool IsPng(std::string_view bytes) {
  return bytes.size() > 8 && bytes.substr(0, 8) == std::string_view(kPngSignature, 8);
}

// Plain ASCII ranges: the answer does not depend on the locale, and the bytes of accented UTF-8
// letters fail.
bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

/// Writes `bytes` to `path` through a temporary file beside it and a rename, so the file is
/// either the old one or the whole new one.
bool WriteWhole(const fs::path& path, std::string_view bytes, std::string& error) {
  fs::path temporary = path;
  temporary += ".tmp";
  {
    // The inner block closes the stream before the rename; some platforms refuse to rename an open
    // file.
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.flush();
    if (!out) {
      error = "cannot write " + temporary.string();
      std::error_code ignored;
      fs::remove(temporary, ignored);
      return false;
    }
  }
  std::error_code ec;
  fs::rename(temporary, path, ec);
  if (ec) {
    error = "cannot move " + temporary.string() + " into place: " + ec.message();
    fs::remove(temporary, ec);
    return false;
  }
  return true;
}

std::optional<std::string> ReadSmallFile(const fs::path& path, size_t maxBytes) {
  std::error_code ec;
  const auto size = fs::file_size(path, ec);
  // A missing file and one over the limit both give nullopt, while an empty file gives an empty
  // string.
  if (ec || size > maxBytes) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string Text(const engine::PropertyListValue& entry, std::string_view key) {
  const engine::PropertyListValue* value = entry.Find(key);
  // A missing key and a value of another kind both read as empty text. ParseList then refuses an
  // empty name but lets empty store ids and package names through.
  return value && value->kind == engine::PropertyListValue::Kind::kText ? value->text
                                                                        : std::string();
}

/// Spaces are the only character a safe app name has that an address must escape.
std::string EscapeForAddress(std::string_view name) {
  std::string out;
  for (char c : name) {
    if (c == ' ') {
      out += "%20";
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace

// [SECTION] Names

bool MoreGamesDownloader::IsSafeAppName(std::string_view name) {
  if (name.empty() || name.size() > 64) return false;
  if (name.front() == '.' || name.front() == ' ' || name.back() == ' ') return false;
  // Two dots in a row are refused anywhere, so "a..b" fails as well as "..".
  if (name.find("..") != std::string_view::npos) return false;
  return std::all_of(name.begin(), name.end(), [](char c) {
    return IsLetter(c) || IsDigit(c) || c == ' ' || c == '_' || c == '.' || c == '-';
  });
}

bool MoreGamesDownloader::IsValidPackageName(std::string_view name) {
  if (name.empty() || name.size() > 255) return false;
  int parts = 0;
  size_t start = 0;
  // The bound is <= so that a trailing dot is caught: "a.b." leaves start at 4, equal to the size,
  // and the empty part there is refused. For "com.app" the parts end at 3 and 7, start becomes 8,
  // and the loop stops with two parts.
  while (start <= name.size()) {
    const size_t dot = std::min(name.find('.', start), name.size());
    const std::string_view part = name.substr(start, dot - start);
    if (part.empty() || !IsLetter(part.front())) return false;
    for (char c : part) {
      if (!IsLetter(c) && !IsDigit(c) && c != '_') return false;
    }
    ++parts;
    start = dot + 1;
  }
  return parts >= 2;
}

std::optional<std::vector<MoreGamesData>> MoreGamesDownloader::ParseList(std::string_view text,
                                                                         std::string& error) {
  using Kind = engine::PropertyListValue::Kind;
  std::optional<engine::PropertyListValue> root = engine::ParsePropertyList(text, error);
  if (!root) return std::nullopt;
  const engine::PropertyListValue* data = root->Find("data");
  if (!data || data->kind != Kind::kArray) {
    error = "no \"data\" array";
    return std::nullopt;
  }
  if (data->array.size() > kMaxApps) {
    error = "more than " + std::to_string(kMaxApps) + " apps";
    return std::nullopt;
  }
  std::vector<MoreGamesData> apps;
  std::set<std::string> names;
  for (size_t i = 0; i < data->array.size(); ++i) {
    const engine::PropertyListValue& entry = data->array[i];
    const std::string where = "app " + std::to_string(i + 1);
    if (entry.kind != Kind::kDictionary) {
      error = where + " is not a dictionary";
      return std::nullopt;
    }
    MoreGamesData app{Text(entry, "name"), Text(entry, "appleId"), Text(entry, "googlePackageName"),
                      Text(entry, "amazonPackageName")};
    if (!IsSafeAppName(app.appName)) {
      error = where + " has an unsafe name";
      return std::nullopt;
    }
    // The name is also the icon's file name, so two equal names would share one icon.
    if (!names.insert(app.appName).second) {
      error = where + " repeats the name \"" + app.appName + "\"";
      return std::nullopt;
    }
    for (const std::string* package : {&app.googlePlayPackageName, &app.amazonPackageName}) {
      // An empty package name is allowed and means the app has no link for that store.
      if (!package->empty() && !IsValidPackageName(*package)) {
        error = where + " has an invalid package name";
        return std::nullopt;
      }
    }
    if (!std::all_of(app.appleId.begin(), app.appleId.end(), IsDigit) || app.appleId.size() > 20) {
      error = where + " has an invalid store id";
      return std::nullopt;
    }
    apps.push_back(std::move(app));
  }
  return apps;
}

std::string MoreGamesDownloader::ListPath() const {
  return (fs::path(folder) / kListFileName).string();
}

std::string MoreGamesDownloader::IconPath(std::string_view appName) const {
  // A name that passes holds no path separator, so the path stays inside the icon folder.
  if (!IsSafeAppName(appName)) return {};
  return (fs::path(folder) / kIconFolderName / (std::string(appName) + ".png")).string();
}

// [SECTION] Life

void MoreGamesDownloader::SetBundled(Bundled bundled) { BundledList() = std::move(bundled); }

MoreGamesDownloader* MoreGamesDownloader::Instance() {
  if (!engine::Runtime::Exists()) return nullptr;
  return engine::Runtime::Get().scene().FindObjectOfType<MoreGamesDownloader>();
}

MoreGamesDownloader* MoreGamesDownloader::Init() {
  MoreGamesDownloader* downloader = Instance();
  if (!downloader) {
    engine::GameObject& object =
        engine::Runtime::Get().scene().CreateObject(std::string(kObjectName));
    engine::DontDestroyOnLoad(object);
    downloader = &object.AddComponent<MoreGamesDownloader>();
  }
  // A folder set beforehand is kept. The order below matters: seeding writes the files that
  // ReadLocalList loads, and the update check comes last so that the local list is in memory while
  // a download runs or if it fails.
  if (downloader->folder.empty()) downloader->folder = engine::Application::persistentDataPath();
  downloader->SeedFirstRun();
  downloader->ReadLocalList();
  downloader->CheckForUpdate();
  return downloader;
}

void MoreGamesDownloader::Awake() {
  // A later copy (a scene that builds one again) leaves the first in charge.
  for (MoreGamesDownloader* other :
       engine::Runtime::Get().scene().FindObjectsOfType<MoreGamesDownloader>()) {
    if (other != this) {
      engine::Destroy(gameObject());
      return;
    }
  }
}

void MoreGamesDownloader::Update() {
  if (client_) client_->Poll();
}

void MoreGamesDownloader::OnDestroy() {
  // Copies with the same folder share the staging paths, so only one that is downloading may clear
  // them. onUpdateFinished is not raised here.
  if (downloading_) ClearStaging();
  downloading_ = false;
  client_.reset();
}

void MoreGamesDownloader::SeedFirstRun() {
  std::error_code ec;
  const fs::path icons = fs::path(folder) / kIconFolderName;
  fs::path old = icons;
  old += kOldSuffix;
  // An update that stopped between its renames left the last good icons aside.
  if (!fs::exists(icons, ec) && fs::exists(old, ec)) fs::rename(old, icons, ec);
  // Commit is what stores a version. Seeding leaves it at 0, so any remote version from 1 up
  // counts as newer than the bundled list.
  if (engine::ActivePreferenceStore().GetInt(kLocalVersionKey) != 0) return;
  // Either file or folder being present means there is local data, which the bundled copy must not
  // overwrite.
  if (fs::exists(ListPath(), ec) || fs::exists(icons, ec)) return;
  const Bundled& bundled = BundledList();
  if (bundled.list.empty()) return;
  std::string error;
  fs::create_directories(icons, ec);
  for (const auto& [name, png] : bundled.icons) {
    const std::string path = IconPath(name);
    if (path.empty() || !IsPng(png) || !WriteWhole(path, png, error)) {
      engine::Log::Warning(kClass, "the bundled icon \"" + name + "\" was not written " + error);
    }
  }
  if (!WriteWhole(ListPath(), bundled.list, error)) engine::Log::Error(kClass, error);
}

void MoreGamesDownloader::ReadLocalList() {
  const std::optional<std::string> text = ReadSmallFile(ListPath(), kMaxListBytes);
  if (!text) return;
  std::string error;
  if (auto apps = ParseList(*text, error)) {
    // The list in memory is replaced only after a full parse; an unusable file leaves it as it
    // was.
    moreGamesData = std::move(*apps);
  } else {
    engine::Log::Error(kClass, "the local list " + ListPath() + " is unusable: " + error);
  }
}

// [SECTION] Updates

void MoreGamesDownloader::CheckForUpdate() {
  if (downloading_) return;
  const engine::RemoteSettings& settings = engine::ActiveRemoteSettings();
  const int32_t server = settings.GetInt(kVersionKey, 0);
  const int32_t local = engine::ActivePreferenceStore().GetInt(kLocalVersionKey);
  // An unset remote version reads as 0, so nothing is fetched. Local 3 with remote 3 also stops
  // here; remote 4 goes on.
  if (local >= server) return;
  const std::string url = settings.GetString(kListUrlKey, "");
  if (url.empty()) {
    engine::Log::Warning(kClass, "version " + std::to_string(server) +
                                     " of the list is out, but no address is set to fetch it");
    return;
  }
  StartDownload(url, server);
}

void MoreGamesDownloader::StartDownload(const std::string& url, int32_t version) {
  if (!client_) client_ = makeClient ? makeClient() : engine::MakeHttpClient();
  downloading_ = true;
  stagedVersion_ = version;
  // Leftovers of an interrupted update would otherwise be renamed into place along with the new
  // icons.
  ClearStaging();
  // The list's file name is cut off and the icon folder added: an address ending in
  // "/apps/list.plist" gives a base ending in "/apps/MoreGames/". Without a slash the whole text
  // is taken as the base.
  const size_t slash = url.rfind('/');
  iconBaseUrl_ = (slash == std::string::npos ? url : url.substr(0, slash)) + "/" +
                 std::string(kIconFolderName) + "/";
  client_->Get(url, kMaxListBytes, [this, url, version](const engine::HttpResult& result) {
    if (!result.ok) {
      Fail("Error fetching more games data " + result.error);
      return;
    }
    OnListArrived(result.body, url, version);
  });
}

void MoreGamesDownloader::OnListArrived(const std::string& body, const std::string& /*url*/,
                                        int32_t /*version*/) {
  std::string error;
  std::optional<std::vector<MoreGamesData>> apps = ParseList(body, error);
  if (!apps) {
    Fail("the downloaded list is refused: " + error);
    return;
  }
  stagedList_ = body;
  stagedData_ = std::move(*apps);
  nextIcon_ = 0;
  std::error_code ec;
  fs::path staging = fs::path(folder) / kIconFolderName;
  staging += kStagingSuffix;
  // The folder is made even for a list with no apps, because Commit renames it in every case.
  fs::create_directories(staging, ec);
  if (ec) {
    Fail("cannot make " + staging.string() + ": " + ec.message());
    return;
  }
  FetchNextIcon();
}

// Fetches icons one after another: each callback stores its file, advances nextIcon_ and calls
// this again. With two apps the index goes 0, 1, 2, and at 2 Commit runs. A single failed icon
// ends the whole update, so Commit sees a complete set.
void MoreGamesDownloader::FetchNextIcon() {
  if (nextIcon_ >= stagedData_.size()) {
    Commit();
    return;
  }
  const std::string name = stagedData_[nextIcon_].appName;
  client_->Get(iconBaseUrl_ + EscapeForAddress(name) + ".png", kMaxIconBytes,
               [this, name](const engine::HttpResult& result) {
                 if (!result.ok) {
                   Fail("Error fetching the icon of \"" + name + "\" " + result.error);
                   return;
                 }
                 if (!IsPng(result.body)) {
                   Fail("the icon of \"" + name + "\" is not a PNG picture");
                   return;
                 }
                 fs::path staging = fs::path(folder) / kIconFolderName;
                 staging += kStagingSuffix;
                 std::string error;
                 if (!WriteWhole(staging / (name + ".png"), result.body, error)) {
                   Fail(error);
                   return;
                 }
                 ++nextIcon_;
                 FetchNextIcon();
               });
}

void MoreGamesDownloader::Commit() {
  std::error_code ec;
  const fs::path icons = fs::path(folder) / kIconFolderName;
  fs::path staging = icons;
  staging += kStagingSuffix;
  fs::path old = icons;
  old += kOldSuffix;
  fs::path listStaging = ListPath();
  listStaging += kStagingSuffix;
  std::string error;
  if (!WriteWhole(listStaging, stagedList_, error)) {
    Fail(error);
    return;
  }
  // A rename cannot replace a folder that has files in it, so the old set is cleared first, then
  // the live icons step aside and the staged ones take their name. The live set is not deleted
  // until the list is in place too.
  fs::remove_all(old, ec);
  const bool hadIcons = fs::exists(icons, ec);
  if (hadIcons) fs::rename(icons, old, ec);
  if (!ec) fs::rename(staging, icons, ec);
  if (ec) {
    // If the live folder is gone, the first rename worked and the second did not, so the icons set
    // aside go back.
    if (hadIcons && !fs::exists(icons)) fs::rename(old, icons, ec);
    fs::remove(listStaging, ec);
    Fail("cannot put the new icons in place");
    return;
  }
  fs::rename(listStaging, ListPath(), ec);
  if (ec) {
    // The list stays the old one; so must its icons.
    fs::remove_all(icons, ec);
    if (hadIcons) fs::rename(old, icons, ec);
    Fail("cannot put the new list in place");
    return;
  }
  fs::remove_all(old, ec);
  // The version is stored after both the icons and the list are in place. If the app stops
  // earlier, the old number remains and the next check fetches the update again.
  engine::ActivePreferenceStore().SetInt(kLocalVersionKey, stagedVersion_);
  moreGamesData = std::move(stagedData_);
  stagedData_.clear();
  stagedList_.clear();
  downloading_ = false;
  engine::Log::Info(kClass, "the list is now version " + std::to_string(stagedVersion_));
  // Raised last, when the new data is readable and downloading_ is false, so a listener may itself
  // start another check.
  onUpdateFinished.Invoke(true);
}

// Ends an update without touching the live files or the stored version. As in Commit, listeners
// are told after the state is reset.
void MoreGamesDownloader::Fail(const std::string& why) {
  engine::Log::Warning(kClass, why + "; the last good list stays");
  ClearStaging();
  stagedData_.clear();
  stagedList_.clear();
  downloading_ = false;
  onUpdateFinished.Invoke(false);
}

void MoreGamesDownloader::ClearStaging() {
  std::error_code ec;
  fs::path staging = fs::path(folder) / kIconFolderName;
  staging += kStagingSuffix;
  // Removing something that does not exist is no error, so this can run whether or not anything
  // was staged.
  fs::remove_all(staging, ec);
  fs::path listStaging = ListPath();
  listStaging += kStagingSuffix;
  fs::remove(listStaging, ec);
}

}  // namespace game
