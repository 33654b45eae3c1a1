/*
 * Keeps the quit flag, platform, data folder override and URL opener in one state object, which
 * ResetForTests replaces as a whole. The command line and SetPersistentDataPath fill the override
 * that persistentDataPath prefers over the environment. OpenURL checks an address before the
 * installed opener sees it; OpenWithDesktopHandler has the signature to serve as that opener.
 */
#include "engine/platform/application.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cctype>
#include <cstdlib>
#include <optional>
#include <thread>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/runtime.h"

extern char** environ;

namespace engine {
namespace {

constexpr std::string_view kClassName = "Application";
constexpr std::string_view kDataDirFlag = "--data-dir";

struct ApplicationState {
  bool quitRequested = false;
  Application::Platform platform = Application::Platform::kDesktop;
  std::optional<std::string> dataDirOverride;
  Application::UrlOpener urlOpener;
};

// Built on first use, so static initialisers elsewhere can call in whatever their order.
ApplicationState& State() {
  static ApplicationState state;
  return state;
}

// An unset variable and an empty one look the same to callers.
std::string EnvOrEmpty(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? std::string(value) : std::string();
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    // Only the text is lowered, so the prefix must be given in lower case. The cast matters
    // because tolower is undefined for negative char values.
    if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  }
  return true;
}

// An absolute http(s) address with a host and no spaces or control characters.
bool IsWebAddress(std::string_view url) {
  std::size_t schemeLength = 0;
  if (StartsWithNoCase(url, "https://")) {
    schemeLength = 8;
  } else if (StartsWithNoCase(url, "http://")) {
    schemeLength = 7;
  } else {
    return false;
  }
  // A bare scheme has no host, and a slash right after it means an empty one.
  if (url.size() == schemeLength || url[schemeLength] == '/') return false;
  for (char c : url) {
    const auto byte = static_cast<unsigned char>(c);
    // 0x20 and below covers the space and control characters, 0x7f is delete. Bytes from 0x80 up,
    // as in UTF-8 text, pass.
    if (byte <= 0x20 || byte == 0x7f) return false;
  }
  return true;
}

[[maybe_unused]] const bool kResetRegistered = [] {
  ProcessState::Register(&Application::ResetForTests);
  return true;
}();

}  // namespace

void Application::Quit() { State().quitRequested = true; }
bool Application::quitRequested() { return State().quitRequested; }

Application::Platform Application::platform() { return State().platform; }
void Application::SetPlatform(Platform platform) { State().platform = platform; }

void Application::SetCommandLine(int argc, const char* const* argv) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == kDataDirFlag) {
      if (i + 1 >= argc) {
        Log::Warning(kClassName, "--data-dir needs a folder; using the default data folder");
        return;
      }
      // Advancing i consumes the folder, so it is not read as an argument itself. If the flag is
      // repeated, the last one wins.
      SetPersistentDataPath(argv[++i]);
    } else if (arg.starts_with(kDataDirFlag) && arg.size() > kDataDirFlag.size() &&
               arg[kDataDirFlag.size()] == '=') {
      // The flag has 10 characters, so '=' sits at index 10 and the value starts at 11. An empty
      // value counts as no override.
      SetPersistentDataPath(std::string(arg.substr(kDataDirFlag.size() + 1)));
    }
  }
}

void Application::SetPersistentDataPath(std::string path) {
  State().dataDirOverride = std::move(path);
}

std::string Application::persistentDataPath() {
  const auto& overridePath = State().dataDirOverride;
  if (overridePath && !overridePath->empty()) return *overridePath;
  // Relative XDG values are invalid by the base-directory rules and are ignored.
  const std::string xdg = EnvOrEmpty("XDG_DATA_HOME");
  if (!xdg.empty() && xdg.front() == '/') return xdg + "/stripeveld";
  const std::string home = EnvOrEmpty("HOME");
  if (!home.empty()) return home + "/.local/share/stripeveld";
  return "stripeveld-data";
}

bool Application::OpenURL(std::string_view url) {
  if (!IsWebAddress(url)) {
    Log::Warning(kClassName,
                 "OpenURL refused (only http and https addresses): " + std::string(url));
    return false;
  }
  if (const UrlOpener& opener = State().urlOpener) {
    opener(url);
  } else {
    Log::Info(kClassName, "OpenURL " + std::string(url) + " (no URL opener installed)");
  }
  // True also when the address was only logged; the opener returns nothing, so its failure does
  // not show here.
  return true;
}

void Application::SetUrlOpener(UrlOpener opener) { State().urlOpener = std::move(opener); }

void Application::OpenWithDesktopHandler(std::string_view url) {
  // The argument list needs writable char pointers, hence local strings rather than the literal
  // and the view.
  std::string program = "xdg-open";
  std::string address(url);
  std::vector<char*> argv = {program.data(), address.data(), nullptr};
  pid_t pid = 0;
  // Searches PATH for the program and returns the error code directly; 0 means the child was
  // started.
  const int error = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ);
  if (error != 0) {
    Log::Warning(kClassName, "cannot run xdg-open for " + address);
    return;
  }
  // Reaped off the game thread: xdg-open may wait for the browser.
  std::thread([pid] {
    int status = 0;
    // Collecting the exit status keeps the finished child from staying behind as a zombie.
    waitpid(pid, &status, 0);
  }).detach();
}

void Application::ResetForTests() { State() = ApplicationState{}; }

}  // namespace engine
