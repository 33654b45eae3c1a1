// The downloader against a real web server on this machine, through the libcurl client.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "engine/prefs/preference_store.h"
#include "game/services/more_games_downloader.h"
#include "tests/game/services/services_fixture.h"
#include "tests/support/local_http_server.h"

namespace game {
namespace {

namespace fs = std::filesystem;
using services_test::Plist;
using services_test::Png;
using services_test::Read;

// Serves a temporary folder over HTTP and points the list's address at it, so that these tests go
// through real transfers. Tests put files into the folder first and then call Run.
class MoreGamesHttpTest : public services_test::ServicesTest {
 protected:
  void SetUp() override {
    ServicesTest::SetUp();
    // Put opens files without creating folders, so both levels must exist beforehand.
    fs::create_directories(site.path() / "promo" / "MoreGames");
    server = std::make_unique<testing_support::LocalHttpServer>(site.path());
    // A skip in SetUp also keeps the test body from running, so no test goes on without a server.
    if (!server->running()) GTEST_SKIP() << "python3 cannot serve files here; skipped";
    MoreGamesDownloader::SetBundled({Plist({{"Old", "", "com.maker.old", ""}}), {}});
    settings->values[std::string(MoreGamesDownloader::kListUrlKey)] =
        server->Url("promo/MoreGames.plist");
  }

  // Paths are relative to the served folder; binary mode keeps icon bytes unchanged.
  void Put(const std::string& path, const std::string& bytes) {
    std::ofstream(site.path() / path, std::ios::binary) << bytes;
  }

  /// Init with `version` out, frames until the update ends.
  MoreGamesDownloader& Run(int version) {
    // Set before Init, which looks for an update itself, on a later call too.
    settings->values[std::string(MoreGamesDownloader::kVersionKey)] = std::to_string(version);
    MoreGamesDownloader* downloader = MoreGamesDownloader::Init();
    // The server answers in wall-clock time; each frame polls the transfers.
    for (int i = 0; i < 2000 && downloader->IsDownloading(); ++i) {
      harness.Step();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_FALSE(downloader->IsDownloading());
    return *downloader;
  }

  // Declared before the server, so it is destroyed after it and the folder outlives whatever
  // serves it.
  engine::test::TempDir site;
  std::unique_ptr<testing_support::LocalHttpServer> server;
};

TEST_F(MoreGamesHttpTest, ANewListAndItsIconsComeOverTheWire) {
  Put("promo/MoreGames.plist", Plist({{"Big Cat", "", "com.maker.bigcat", ""}}));
  // The space checks that the name is escaped for the address and matched to this file again.
  Put("promo/MoreGames/Big Cat.png", Png("pixels"));
  MoreGamesDownloader& downloader = Run(1);
  ASSERT_EQ(downloader.Data().size(), 1u);
  EXPECT_EQ(downloader.Data()[0].appName, "Big Cat");
  EXPECT_EQ(Read(data / "MoreGames" / "Big Cat.png"), Png("pixels"));
  EXPECT_EQ(engine::ActivePreferenceStore().GetInt(MoreGamesDownloader::kLocalVersionKey), 1);
}

TEST_F(MoreGamesHttpTest, AHugeListOrAMissingIconOverTheWireChangesNothing) {
  Put("promo/MoreGames.plist", std::string(MoreGamesDownloader::kMaxListBytes + 10, ' '));
  EXPECT_EQ(Run(1).Data()[0].appName, "Old");
  Put("promo/MoreGames.plist", Plist({{"NoIcon", "", "com.maker.noicon", ""}}));
  // Version 1 is tried a second time because the refused list left the local version at 0.
  EXPECT_EQ(Run(1).Data()[0].appName, "Old");
  EXPECT_EQ(Read(data / "MoreGames.plist"), Plist({{"Old", "", "com.maker.old", ""}}));
  EXPECT_EQ(engine::ActivePreferenceStore().GetInt(MoreGamesDownloader::kLocalVersionKey), 0);
}

}  // namespace
}  // namespace game
