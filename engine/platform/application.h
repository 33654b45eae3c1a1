#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace engine {

/// The running program as the game sees it: quit request, platform kind, data folder, URLs.
class Application {
 public:
  enum class Platform : int32_t {
    kDesktop = 0,
    kAndroid = 1,
    kIPhone = 2,
  };
  using UrlOpener = std::function<void(std::string_view url)>;

  Application() = delete;

  /// Asks the main loop to end after the current frame.
  static void Quit();
  static bool quitRequested();

  /// kDesktop unless a port or a test says otherwise.
  static Platform platform();
  static void SetPlatform(Platform platform);

  /// Reads "--data-dir PATH" or "--data-dir=PATH"; other arguments are left to their owners.
  static void SetCommandLine(int argc, const char* const* argv);
  static void SetPersistentDataPath(std::string path);
  /// Folder for saved data: the --data-dir value, else $XDG_DATA_HOME/stripeveld, else
  /// $HOME/.local/share/stripeveld, else "stripeveld-data" in the working folder. Not created here.
  static std::string persistentDataPath();

  /// Opens an http or https address with the installed opener; any other address is logged and
  /// refused. Returns whether the address was handed on.
  static bool OpenURL(std::string_view url);
  /// Without an opener, accepted addresses are only logged (tests and headless runs).
  static void SetUrlOpener(UrlOpener opener);
  /// Desktop opener: runs xdg-open with the address as its only argument (no shell).
  static void OpenWithDesktopHandler(std::string_view url);

  /// Back to the state of a fresh process.
  static void ResetForTests();
};

}  // namespace engine
