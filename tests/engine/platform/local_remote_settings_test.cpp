/*
 * Checks settings read from a text file of key = value lines laid over built-in defaults, and the
 * typed values and ad network list drawn from them. Most tests write a file into their own
 * temporary folder, build the settings on its path and call Initialize, which is when the file is
 * read. A log sink gathers the warnings, so tests can count them and check the line numbers they
 * name.
 */
#include "engine/platform/local_remote_settings.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/platform/application.h"
#include "engine/platform/remote_settings.h"
#include "engine/platform/rewarded_video.h"

namespace engine {
namespace {

class LocalRemoteSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ProcessState::ResetAll();
    // The process id and test name keep tests that run at the same time out of each other's
    // folders.
    dir = std::filesystem::temp_directory_path() /
          ("stripeveld-remote-" + std::to_string(getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir);
    // The sink captures this fixture, so TearDown has to put the previous one back before the
    // fixture is destroyed.
    previousSink = Log::SetSink([this](LogLevel level, std::string_view line) {
      if (level == LogLevel::kWarning) warnings.emplace_back(line);
    });
  }
  void TearDown() override {
    Log::SetSink(previousSink);
    std::filesystem::remove_all(dir);
    ProcessState::ResetAll();
  }

  std::string Write(const std::string& text) {
    // The same file name that the default active settings look for in the data folder, which the
    // last test depends on.
    const std::string path = (dir / "remote_settings.txt").string();
    std::ofstream(path) << text;
    return path;
  }

  std::filesystem::path dir;
  std::vector<std::string> warnings;
  Log::Sink previousSink;
};

TEST_F(LocalRemoteSettingsTest, DefaultsWithoutAFile) {
  LocalRemoteSettings settings((dir / "missing.txt").string());
  bool completed = false;
  // A missing file is an ordinary case: the callback still runs before Initialize returns, and no
  // warning is logged.
  settings.Initialize([&] { completed = true; });

  EXPECT_TRUE(completed);
  EXPECT_EQ(settings.GetInt(RemoteSettings::kMultiplayerMaxPlayersKey, 0), 4);
  const std::string privacy = settings.GetString(RemoteSettings::kPrivacyPolicyUrlKey, "");
  EXPECT_TRUE(privacy.starts_with("https://")) << privacy;
  EXPECT_NE(privacy.find(".example/"), std::string::npos) << privacy;
  const std::vector<AdNetwork> networks = AdNetworksFromSettings(settings);
  ASSERT_EQ(networks.size(), 2u);
  EXPECT_LT(networks[0].priority, networks[1].priority);
  EXPECT_NE(networks[0].id, networks[1].id);
  EXPECT_EQ(settings.GetInt("unknownKey", 17), 17);
  EXPECT_TRUE(warnings.empty());
}

TEST_F(LocalRemoteSettingsTest, FileValuesOverrideDefaultsAndBadLinesAreSkipped) {
  const std::string path = Write(
      "# room size for the test server\n"
      "multiplayerMaxPlayers = 6\n"
      "\n"
      "this line has no equals sign\n"
      "   = nameless\n"
      "privacyPolicyUrl = https://legal.example/privacy#top\n"
      "two words = 1\n"
      "adTestMode=off\n"
      "emptyValue =\n");
  LocalRemoteSettings settings(path);
  EXPECT_EQ(settings.GetInt(RemoteSettings::kMultiplayerMaxPlayersKey, 0), 4) << "not yet read";
  settings.Initialize(nullptr);

  EXPECT_EQ(settings.GetInt(RemoteSettings::kMultiplayerMaxPlayersKey, 0), 6);
  EXPECT_EQ(settings.GetString(RemoteSettings::kPrivacyPolicyUrlKey, ""),
            "https://legal.example/privacy#top");
  EXPECT_FALSE(settings.GetBool(RemoteSettings::kAdTestModeKey, true));
  // A key with nothing after its equals sign is present with an empty value, so the fallback is
  // not used.
  EXPECT_EQ(settings.GetString("emptyValue", "x"), "");
  EXPECT_EQ(settings.GetString("two", "absent"), "absent");

  ASSERT_EQ(warnings.size(), 3u);
  EXPECT_NE(warnings[0].find(path + ":4:"), std::string::npos) << warnings[0];
  EXPECT_NE(warnings[1].find(path + ":5:"), std::string::npos) << warnings[1];
  EXPECT_NE(warnings[2].find(path + ":7:"), std::string::npos) << warnings[2];
}

TEST_F(LocalRemoteSettingsTest, TypedReadsFallBackOnUnreadableValues) {
  // Six of the nine values are unreadable for the type asked: many, 2x, perhaps, nan, -inf and
  // 1e39. A number with trailing text is refused whole, so 2x gives the fallback 3 and not 2.
  LocalRemoteSettings settings(
      Write("players = many\nscale = 1.5\nratio = 2x\nyes = YES\nzero = 0\nmaybe = perhaps\n"
            "nothing = nan\nendless = -inf\nhuge = 1e39\n"));
  settings.Initialize(nullptr);

  EXPECT_EQ(settings.GetInt("players", 4), 4);
  EXPECT_FLOAT_EQ(settings.GetFloat("scale", 0.f), 1.5f);
  EXPECT_FLOAT_EQ(settings.GetFloat("ratio", 3.f), 3.f);
  EXPECT_TRUE(settings.GetBool("yes", false));
  EXPECT_FALSE(settings.GetBool("zero", true));
  EXPECT_TRUE(settings.GetBool("maybe", true));
  // Numbers a float cannot hold, or that are not numbers, are not settings.
  EXPECT_FLOAT_EQ(settings.GetFloat("nothing", 0.5f), 0.5f);
  EXPECT_FLOAT_EQ(settings.GetFloat("endless", 0.5f), 0.5f);
  EXPECT_FLOAT_EQ(settings.GetFloat("huge", 0.5f), 0.5f);
  EXPECT_EQ(warnings.size(), 6u) << "one per unreadable value";
}

TEST_F(LocalRemoteSettingsTest, AdNetworksAreOrderedByPriority) {
  // Ids and priorities pair up by position, and the empty third id still uses up its place. So
  // slow gets 3, fast gets 1, the 2 goes to the empty entry, and spare has none left. Dropping the
  // gap before pairing would give spare the 2 and put it ahead of slow.
  LocalRemoteSettings settings(
      Write("adNetworkIds = slow, fast ,, spare\nadNetworkPriorities = 3,1,2\n"));
  settings.Initialize(nullptr);
  const std::vector<AdNetwork> networks = AdNetworksFromSettings(settings);

  ASSERT_EQ(networks.size(), 2u + 1u);
  EXPECT_EQ(networks[0].id, "fast");
  EXPECT_EQ(networks[1].id, "slow");
  EXPECT_EQ(networks[2].id, "spare") << "no priority of its own: tried last";
  EXPECT_EQ(warnings.size(), 1u);
}

TEST_F(LocalRemoteSettingsTest, ActiveSettingsDefaultToTheDataFolder) {
  // Set before the active settings are first asked for, so that their default path can be taken
  // from this folder.
  Application::SetPersistentDataPath(dir.string());
  Write("multiplayerMaxPlayers = 8\n");
  RemoteSettings& active = ActiveRemoteSettings();
  auto* local = dynamic_cast<LocalRemoteSettings*>(&active);
  ASSERT_NE(local, nullptr);
  EXPECT_EQ(local->path(), (dir / "remote_settings.txt").string());
  active.Initialize(nullptr);
  EXPECT_EQ(active.GetInt(RemoteSettings::kMultiplayerMaxPlayersKey, 0), 8);

  auto replacement = std::make_shared<LocalRemoteSettings>((dir / "other.txt").string());
  SetActiveRemoteSettings(replacement);
  // Compares addresses, so it is this very object that must be active and not an equal one.
  EXPECT_EQ(&ActiveRemoteSettings(), replacement.get());
}

}  // namespace
}  // namespace engine
