#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "engine/platform/remote_settings.h"

namespace engine {

/// Remote settings read from a local text file of "key = value" lines; lines whose first
/// non-blank character is "#" are comments. A missing file leaves the built-in defaults; a
/// malformed line is logged with file and line number and skipped.
class LocalRemoteSettings final : public RemoteSettings {
 public:
  explicit LocalRemoteSettings(std::string path);

  /// Reads the file, then calls `onComplete` before returning.
  void Initialize(std::function<void()> onComplete) override;

  std::string GetString(std::string_view key, std::string_view defaultValue) const override;
  int GetInt(std::string_view key, int defaultValue) const override;
  float GetFloat(std::string_view key, float defaultValue) const override;
  bool GetBool(std::string_view key, bool defaultValue) const override;

  const std::string& path() const { return path_; }

 private:
  /// The file's value, else the built-in default, else nullptr.
  const std::string* Find(std::string_view key) const;
  void Load();

  std::string path_;
  std::map<std::string, std::string, std::less<>> values_;
  std::map<std::string, std::string, std::less<>> defaults_;
};

}  // namespace engine
