/*
 * Gives service tests a clean starting state and builders for their input files. SetUp publishes a
 * temporary folder and a fake settings object through process-wide setters, and the fixture keeps
 * handles to both. Settings are looked up in the map at call time, so a test can add entries after
 * SetUp has run.
 */
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/platform/application.h"
#include "engine/platform/remote_settings.h"
#include "tests/support/harness.h"
#include "tests/support/temp_dir.h"

namespace services_test {

/// Remote settings from a table the test fills.
class FakeRemoteSettings final : public engine::RemoteSettings {
 public:
  void Initialize(std::function<void()> onComplete) override {
    if (onComplete) onComplete();
  }
  std::string GetString(std::string_view key, std::string_view fallback) const override {
    auto it = values.find(std::string(key));
    return it == values.end() ? std::string(fallback) : it->second;
  }
  int GetInt(std::string_view key, int fallback) const override {
    auto it = values.find(std::string(key));
    // A key that is present must hold a number: std::stoi turns "12px" into 12, but throws on
    // "abc" instead of giving the fallback.
    return it == values.end() ? fallback : std::stoi(it->second);
  }
  float GetFloat(std::string_view key, float fallback) const override {
    auto it = values.find(std::string(key));
    return it == values.end() ? fallback : std::stof(it->second);
  }
  bool GetBool(std::string_view key, bool fallback) const override {
    auto it = values.find(std::string(key));
    // The match is exact, so a stored "True" or "1" reads as false even when the fallback is true.
    return it == values.end() ? fallback : it->second == "true";
  }
  std::map<std::string, std::string> values;
};

/// A promotion list of apps given as {name, store id, package, amazon package}.
inline std::string Plist(const std::vector<std::vector<std::string>>& apps) {
  std::string text =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
      "<key>data</key><array>";
  // Every inner list needs at least four entries, since the indexes are unchecked. The text goes
  // in unescaped, so it must not contain XML characters such as "&".
  for (const auto& app : apps) {
    text += "<dict><key>name</key><string>" + app[0] + "</string><key>appleId</key><string>" +
            app[1] + "</string><key>googlePackageName</key><string>" + app[2] +
            "</string><key>amazonPackageName</key><string>" + app[3] + "</string></dict>";
  }
  return text + "</array></dict></plist>\n";
}

/// Bytes that begin as a PNG picture does.
inline std::string Png(const std::string& rest = "IHDR") {
  // Nothing after the eight signature bytes has to be real picture data: Png("badge") is just 13
  // bytes long.
  return std::string("\x89PNG\r\n\x1a\n", 8) + rest;
}

inline std::string Read(const std::filesystem::path& path) {
  // Binary mode keeps the \r\n inside a PNG signature intact on every platform. A file that cannot
  // be opened reads as an empty string.
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

/// A headless runtime whose data folder is a fresh temporary one, with scripted remote settings.
class ServicesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    data = dir.path();
    engine::Application::SetPersistentDataPath(data.string());
    settings = std::make_shared<FakeRemoteSettings>();
    engine::SetActiveRemoteSettings(settings);
  }

  // Declared first, so it is built before the temporary folder and destroyed after it.
  testing_support::Harness harness;
  engine::test::TempDir dir;
  std::filesystem::path data;
  std::shared_ptr<FakeRemoteSettings> settings;
};

}  // namespace services_test
