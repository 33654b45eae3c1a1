// The remote settings file ("key = value" lines): any file is read without a crash, and what it
// yields is usable: a number read from it is finite.

#include <unistd.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "engine/core/log.h"
#include "engine/platform/local_remote_settings.h"

namespace {

// Aborting makes libFuzzer report the input as a crash and keep it, so a broken rule is handled
// like a real crash; the offending key goes to stderr first.
[[noreturn]] void Fail(const char* what, const std::string& detail) {
  std::fprintf(stderr, "remote_settings_fuzzer: %s: %s\n", what, detail.c_str());
  std::abort();
}

// The path is worked out on the first call and reused by every later input. The process id in the
// name keeps fuzzers running side by side from overwriting each other's file.
const std::string& ScratchFile() {
  static const std::string path = [] {
    const std::filesystem::path dir = std::filesystem::exists("/dev/shm")
                                          ? std::filesystem::path("/dev/shm")
                                          : std::filesystem::temp_directory_path();
    // Log output is discarded from here on. Sitting in the one-time initializer, this takes effect
    // before the first settings object is made.
    engine::Log::SetSink([](engine::LogLevel, std::string_view) {});
    return (dir / ("stripeveld-remote-settings-" + std::to_string(::getpid()) + ".txt")).string();
  }();
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& path = ScratchFile();
  {
    // Binary mode keeps the fuzzer's bytes unchanged and trunc drops the previous input. The
    // enclosing block closes the stream, so the bytes are in the file before the settings read it.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  engine::LocalRemoteSettings settings(path);
  settings.Initialize(nullptr);

  // Every key the file names (the text before the first '=' of a line), and the known ones.
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> keys{std::string(engine::RemoteSettings::kAdTestModeKey),
                                std::string(engine::RemoteSettings::kMultiplayerMaxPlayersKey)};
  for (size_t start = 0; start < text.size();) {
    size_t end = text.find('\n', start);
    // A last line without a newline ends at the end of the text; start then becomes size + 1 and
    // the loop stops.
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(start, end - start);
    if (const size_t eq = line.find('='); eq != std::string_view::npos) {
      std::string key(line.substr(0, eq));
      while (!key.empty() && key.back() == ' ') key.pop_back();
      while (!key.empty() && key.front() == ' ') key.erase(key.begin());
      // For " speed = 3" the key is "speed". A line such as "=3" yields an empty key, which is
      // queried as well, and repeated keys are simply read again.
      keys.push_back(key);
    }
    start = end + 1;
  }
  for (const std::string& key : keys) {
    (void)settings.GetString(key, "");
    (void)settings.GetInt(key, 7);
    (void)settings.GetBool(key, false);
    const float f = settings.GetFloat(key, 0.5f);
    // The fallback 0.5 is finite, so a failure here can only come from what the settings returned
    // for the key.
    if (!std::isfinite(f)) Fail("a setting reads as a number that is not finite", key);
  }
  std::error_code ignored;
  // The error_code overload reports a failed removal without throwing, so a missing file does not
  // end the run.
  std::filesystem::remove(path, ignored);
  return 0;
}
